#pragma once
// A screen rectangle by its two corners, inclusive, in the coordinates of
// the view's owner. Columns 0-79 and rows 0-24 are on the screen; a
// rectangle may lie partly outside (a view larger than its group), and the
// cells out there are skipped when drawn.

struct TPoint {
  short x = 0;
  short y = 0;
};

struct TRectangle {
  TPoint a;
  TPoint b;

  TRectangle() = default;
  TRectangle(int ax, int ay, int bx, int by) { Set(ax, ay, bx, by); }

  void Set(int ax, int ay, int bx, int by) {
    a.x = static_cast<short>(ax);
    a.y = static_cast<short>(ay);
    b.x = static_cast<short>(bx);
    b.y = static_cast<short>(by);
  }
  void Set(const TRectangle& other) { *this = other; }
  // The four bytes a.x, a.y, b.x, b.y of a data record.
  void Set(const unsigned char* bytes) { Set(bytes[0], bytes[1], bytes[2], bytes[3]); }

  friend bool operator==(const TRectangle&, const TRectangle&) = default;
};

inline bool operator==(const TPoint& l, const TPoint& r) { return l.x == r.x && l.y == r.y; }
