/*
 * Holds the frame bytes of two encodings and copies the chosen set into the shared table
 * FrameChars, one place up because slot 0 keeps the line-drawing flag; until FillFrameChars runs,
 * every entry is zero.
 */
#include "tesselkit/frame.h"

#include "tesselkit/encoding.h"

unsigned char FrameChars[kFrameCharCount + 1] = {};

namespace {

constexpr unsigned char kIsoFrames[kFrameCharCount] = {138, 133, 134, 140, 131, 137, 135,
                                                       141, 142, 139, 143, 154, 149, 150,
                                                       156, 147, 153, 62,  60,  32};
constexpr unsigned char kCp852Frames[kFrameCharCount] = {196, 179, 218, 191, 192, 217, 195,
                                                         180, 194, 193, 197, 205, 186, 201,
                                                         187, 200, 188, 175, 174, 177};

}  // namespace

const unsigned char* FrameSetFor(unsigned char encoding) {
  return encoding == encoding::kIso88592 ? kIsoFrames : kCp852Frames;
}

void FillFrameChars(unsigned char encoding, bool lineDrawing) {
  FrameChars[0] = lineDrawing ? 1 : 0;
  const unsigned char* set = FrameSetFor(encoding);
  // For the 852 set, set[0] = 196 lands in FrameChars[1], which is where frame::kHLine reads it.
  for (int i = 0; i < kFrameCharCount; ++i) FrameChars[i + 1] = set[i];
}
