#pragma once
// The frame characters of the display: FrameChars[0] is the line-drawing
// flag (set for an xterm, whose line-drawing set then draws the frames),
// FrameChars[1] to [20] the frame bytes of the encoding: 1 horizontal line,
// 2 vertical line, 3-6 corners (top-left, top-right, bottom-left,
// bottom-right), 7-10 tees (left edge, right edge, top edge, bottom edge),
// 11 cross, 12-17 the same for double lines, 18 right marker, 19 left
// marker, 20 background fill.

namespace frame {
constexpr int kHLine = 1, kVLine = 2, kTopLeft = 3, kTopRight = 4, kBottomLeft = 5,
              kBottomRight = 6, kLeftTee = 7, kRightTee = 8, kTopTee = 9, kBottomTee = 10,
              kCross = 11, kDHLine = 12, kDVLine = 13, kDTopLeft = 14, kDTopRight = 15,
              kDBottomLeft = 16, kDBottomRight = 17, kRightMarker = 18, kLeftMarker = 19,
              kFill = 20;
}  // namespace frame

inline constexpr int kFrameCharCount = 20;
extern unsigned char FrameChars[kFrameCharCount + 1];

// Fills positions 1-20 for an encoding (4: the private codes that only the
// line-drawing translation or the UTF-8 bridge turn into lines; any other:
// the code page 852 box characters) and sets the line-drawing flag.
void FillFrameChars(unsigned char encoding, bool lineDrawing);

// The frame bytes of an encoding, positions 1-20 at [0]-[19].
const unsigned char* FrameSetFor(unsigned char encoding);
