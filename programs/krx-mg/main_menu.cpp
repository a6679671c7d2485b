// The full menu of krx-mg, each item behind its right of krx.UzytAcc.
#include <vector>

#include "programs/krx-mg/firma_app.h"

#include "app/session/menu_bar.h"
#include "app/toolkit/toolkit_display.h"
#include "mgbase/tconf.h"
#include "tesselkit/keys.h"
#include "tesselkit/literal.h"

namespace krx {

namespace {

constexpr std::uint16_t kNoKey = 0xFFFF;
// Make skips the right check for 0, which is free for this because the rights in the table start
// at 1.
constexpr long kNoRight = 0;

// One line of a menu as the table gives it: an item (with its right, or
// none), a separator, or a submenu with its own lines.
struct Entry {
  const char* name = nullptr;  // code page 852; null: separator
  std::uint16_t command = 0;
  long right = kNoRight;
  const char* key_text = nullptr;
  std::uint16_t key_code = kNoKey;
  std::vector<Entry> sub = {};
  // A flag of its own, since an empty sub cannot tell a submenu without lines from a plain item.
  bool is_sub = false;
};

Entry It(long right, const char* name, std::uint16_t command, const char* key_text = nullptr,
         std::uint16_t key_code = kNoKey) {
  // Filled by position, so the order of Entry's fields matters: It(1, name, 30011) gives command
  // 30011 and right 1. Only the pointers to the texts are kept, so the texts must outlive the
  // entry.
  return Entry{name, command, right, key_text, key_code};
}
Entry Sep() { return Entry{}; }
// The right stays kNoRight: the submenu itself is made for any user, and only the items in it are
// checked.
Entry Sub(const char* name, std::vector<Entry> items) {
  Entry e{name};
  e.sub = std::move(items);
  e.is_sub = true;
  return e;
}

// Declared ahead because Make and Build call each other, one level of submenus deeper each time.
TMenuEntry* Build(const std::vector<Entry>& entries);

// One entry on its own (next null); null when the right check failed.
TMenuEntry* Make(const Entry& e) {
  // Has to come first: a null name must not reach the conversion below.
  if (e.name == nullptr) return NewMenuLine(nullptr);
  const std::string name = ToDisplayCharset(e.name);
  // Tested before the right, because a submenu has kNoRight too and would otherwise become a plain
  // item with command 0. The inner list is complete before the submenu that holds it is made.
  if (e.is_sub) return MakeSubMenu(name.c_str(), 1, NewMenu(Build(e.sub)), nullptr);
  if (e.right == kNoRight) return NewMenuItem(name.c_str(), e.key_text, e.key_code, e.command, 1, nullptr);
  // While gConf is null the right is looked up for user 0.
  return NewAccessMenuItem(gConf != nullptr ? gConf->user_id : 0, e.right, name.c_str(), e.key_text, e.key_code, e.command, 1, nullptr);
}

// Built top to bottom, so the right checks go out in the order the user
// reads the menu.
TMenuEntry* Build(const std::vector<Entry>& entries) {
  TMenuEntry* first = nullptr;
  TMenuEntry* last = nullptr;
  for (const Entry& e : entries) {
    TMenuEntry* made = Make(e);
    // An item left out leaves no gap: with A, null, C the next of A becomes C. When nothing is
    // made, first stays null and is returned.
    if (made == nullptr) continue;
    (last != nullptr ? last->next : first) = made;
    last = made;
  }
  return first;
}

// Right numbers name the item, not its place: 72 stands between 1 and 2, so a moved item keeps its
// number. Fiscal printer commands lie in 31000 to 31008, the others in 30000 to 30063. Names with
// Polish letters need _cp852, while plain ASCII is the same in that code page. Shortcut text and
// key code are separate arguments, so a new key means changing both, as with "F6" and 0x4000.
std::vector<Entry> FullMenu() {
  return {
      Sub("S~p~rzedaż"_cp852,
          {It(1, "~F~aktura VAT...", 30011, "F5", key::kF5), It(72, "~G~warancje...", 30058, "F7", 0x4100), Sep(),
           It(2, "~E~widencja faktur sprzedaży..."_cp852, 30014),
           It(3, "Ewidencja Fa korekty (~w~artościowe)..."_cp852, 30049),
           It(4, "Ewidencja Fa korekty (i~l~ościowe)..."_cp852, 30043), Sep(),
           It(5, "P~a~ragon detaliczny...", 30051, "F4", 0x3E00), Sep(),
           It(6, "Ewidencja pa~r~agonów..."_cp852, 30053), Sep(),
           It(77, "Informacja o ~t~owarach...", 30062, "F9", key::kF9)}),
      Sub("M~a~gazyn",
          {It(7, "~P~rzyjęcie magazynowe PZ..."_cp852, 30006, "F6", 0x4000),
           It(8, "~E~widencja przyjęć..."_cp852, 30008), Sep(),
           It(9, "K~o~rekta przyjęcia PZ-korekta..."_cp852, 30047), Sep(),
           It(10, "P~r~zesunięcie międzymagazynowe..."_cp852, 30026), Sep(),
           It(11, "~K~artoteka magazynowa...", 30022), It(12, "~A~ktualny stan magazynu", 30010),
           It(13, "S~t~an magazynu na dzień..."_cp852, 30025), Sep(), It(14, "~C~ennik...", 30054),
           It(73, "Przekroczone stany mi~n~imalne...", 30059), Sep(),
           It(15, "Zmień a~k~tywny magazyn..."_cp852, 30017), Sep(),
           Sub("Spis maga~z~ynowy",
               {It(16, "Wydruk ~k~arty spisowej...", 30041), It(17, "~W~prowadzenie stanu z karty...", 30042)})}),
      Sub("Ka~t~alogi",
          {It(18, "~O~dbiorcy...", 30001), It(19, "~D~ostawcy...", 30002), Sep(),
           It(20, "Sposoby za~p~łaty..."_cp852, 30013), It(21, "Stawki ~V~AT...", 30003), Sep(),
           It(22, "Usł~u~gi..."_cp852, 30004), Sep(), It(23, "M~a~gazyny...", 30016), Sep(),
           It(24, "Kategorie ~t~owarów..."_cp852, 30005), It(25, "To~w~ary...", 30007)}),
      Sub("~K~asa",
          {It(26, "~W~płata KP..."_cp852, 30019), It(27, "W~y~płata KW..."_cp852, 30020),
           It(28, "Wysuń ~s~zuflade"_cp852, 30055), Sep(),
           Sub("~B~ank", {It(29, "Wpłata..."_cp852, 30038), It(30, "Wypłata..."_cp852, 30039)}), Sep(),
           It(31, "~R~aport kasowy...", 30021), It(32, "R~a~port przelewów bankowych..."_cp852, 30036), Sep(),
           Sub("Kontrola ~n~ależności"_cp852,
               {It(33, "~Z~akupy...", 30034), It(34, "S~p~rzedaż..."_cp852, 30035)})}),
      Sub("~R~aporty",
          {It(35, "Sprzedaż towarów zbiorczo..."_cp852, 30018),
           Sub("Z~e~stawienia dokumentów"_cp852,
               {It(36, "~1~ Faktury VAT sprzedaży Fa VAT..."_cp852, 30033),
                It(37, "~2~ Faktury VAT zakupów towarów..."_cp852, 30045),
                It(38, "~3~ Faktury VAT zakupów - koszty..."_cp852, 30046),
                It(39, "~4~ Przyjęcia magazynowe PZ..."_cp852, 30027),
                It(40, "~5~ Wydania magazynowe WZ...", 30028),
                It(41, "~6~ Przesunięcie do magazynu MM+..."_cp852, 30029),
                It(42, "~7~ Przesunięcie z magazynu MM-..."_cp852, 30030),
                It(43, "~8~ Protokół nadwyżek PN+..."_cp852, 30031),
                It(44, "~9~ Protokół niedoborów PN-..."_cp852, 30032),
                It(45, "~A~ Paragony detaliczne...", 30052)}),
           Sub("~K~ontrahenci", {It(75, "O~b~roty z odbiorcami", 30060), It(76, "Ob~r~oty z dostawcami", 30061)}),
           Sep(),
           Sub("Raporty ~f~iskalne",
               {It(46, "~1~ Stan kasy", 31000), Sep(), It(47, "~2~ Raport kasy/zmiany - zerujący"_cp852, 31001),
                It(48, "~3~ Raport kasy/zmiany - czytający"_cp852, 31002), Sep(), It(49, "~4~ Raport dobowy", 31003),
                Sep(), It(50, "~5~ Raport okresowy...", 31007)})}),
      Sub("Inn~e~",
          {It(51, "Bilans otwarcia ~m~agazynu...", 30024), It(52, "Bilans otwarcia ~k~asy...", 30023),
           It(53, "Bilans otwarcia salda ~b~ankowego...", 30037), Sep(), It(kNoRight, "~N~otes...", 30063)}),
      Sub("S~y~stem",
          {Sub("Kon~f~iguracja",
               {It(54, "~D~rukarki...", 30009), It(55, "Opcje ~w~ydruków..."_cp852, 30040), Sep(),
                It(56, "Opcj~e~ programu...", 30056), It(57, "~O~pcje...", 30015), Sep(),
                Sub("Drukarka ~f~iskalna",
                    {It(59, "Pokaż aktualną datę i czas z drukarki"_cp852, 31006),
                     It(60, "Ustaw date i czas na drukarce...", 31004), Sep(),
                     It(61, "Informacja o stawkach PTU", 31008), It(62, "Reset transakcji", 31005)})}),
           Sep(), It(kNoRight, "~O~ programie", 30000)}),
      It(kNoRight, "Ko~n~iec", 30057, "Alt+X", 0x2D00),
  };
}

}  // namespace

// Rights are asked for while the menu is built, so this has to run after gConf holds the user, and
// again when the user changes. The new bar is only stored in gMenuBar; this method does not insert
// it anywhere.
void FirmaApp::BuildMenu() {
  TMenuList* menu = NewMenu(Build(FullMenu()));
  // The old bar goes only after the new list is complete, so gMenuBar still points to a live bar
  // during the right checks.
  if (gMenuBar != nullptr) gMenuBar->DisposeObject(gMenuBar);
  gMenuBar = new TMyMenuBar(TRectangle(0, 0, 80, 1), menu);
  // The items without their right carry this command: it must never be
  // chosen, by the menu or by their key.
  BlockCommand(&gCommands, 1);
}

}  // namespace krx
