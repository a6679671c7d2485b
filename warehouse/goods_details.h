// The details of the focused goods card under the pick lists of the PZ and
// opening-stock add windows: its group, name, unit and VAT rate.
#pragma once

#include "tesselkit/group.h"
#include "tesselkit/statictext.h"

namespace krx {

class GoodsDetails {
 public:
  // Inserts the four texts ("GRUPA: ---" and the rest) on rows 16 to 18
  // of `window`.
  void InsertInto(TGroup* window);
  // Reads the card `goods_id` and shows its details at once; a failed
  // statement is reported under `unit` and changes nothing.
  void Show(long goods_id, const char* unit) const;

 private:
  TStaticText* group_ = nullptr;
  TStaticText* name_ = nullptr;
  TStaticText* unit_ = nullptr;
  TStaticText* vat_ = nullptr;
};

}  // namespace krx
