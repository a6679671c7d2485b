/*
 * Checks message boxes, buttons and dialog windows, from the views they are built of to the
 * commands they answer with. Some tests build a dialog and inspect its subviews or hand it events
 * directly, with no modal loop. Others run it modally, with the screen checks placed in key script
 * steps that also supply the key that ends the loop. Text is compared in the bytes of the current
 * encoding, so expected Polish strings are converted by literal suffixes. A dialog built here,
 * modal or not, is disposed of by the test itself.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frame_fixture.h"
#include "tesselkit/button.h"
#include "tesselkit/literal.h"
#include "tesselkit/msgbox.h"
#include "tesselkit/statictext.h"

namespace {

// The views of a group in insertion order.
std::vector<TView*> Views(TGroup* group) {
  std::vector<TView*> views;
  // The lambda captures nothing, as ForEach carries the vector through its untyped argument. The
  // views arrive with the newest first, hence the reversal on return.
  group->ForEach([](TView* view, void* out) { static_cast<std::vector<TView*>*>(out)->push_back(view); }, &views);
  return {views.rbegin(), views.rend()};
}

// Picks the views of one class, or of a class derived from it, in insertion order. The pointers
// still belong to the group and are dead once it is disposed of.
template <typename T>
std::vector<T*> ViewsOf(TGroup* group) {
  std::vector<T*> found;
  for (TView* view : Views(group)) {
    if (T* typed = dynamic_cast<T*>(view)) found.push_back(typed);
  }
  return found;
}

// The low digit of the flags picks the title and the help context, 30200 plus that digit. The
// higher bits pick buttons: 0x100 Yes, 0x200 No, 0x400 OK, 0x800 Cancel. So 0xB01 is title 1 with
// Yes, No and Cancel, each 14 columns after the one before it.
TEST_F(FrameTest, MessageBoxButtonsByFlags) {
  struct Case {
    std::uint16_t flags;
    std::vector<int> columns;
    std::vector<std::uint16_t> commands;
    const char* title;
    std::uint16_t helpCtx;
  } cases[] = {
      {0x402, {15}, {cm::kOK}, " Informacja ", 30202},
      {0x303, {9, 23}, {cm::kYes, cm::kNo}, " Potwierdzenie ", 30203},
      {0x903, {9, 23}, {cm::kYes, cm::kCancel}, " Potwierdzenie ", 30203},
      {0xB01, {2, 16, 30}, {cm::kYes, cm::kNo, cm::kCancel}, " Błąd ", 30201},
      {0xF00, {2, 16, 30, 44}, {cm::kYes, cm::kNo, cm::kOK, cm::kCancel}, " Ostrzeżenie ", 30200},
  };
  for (const Case& c : cases) {
    TDialog* box = MakeMessageBox("x", c.flags);
    std::vector<TButton*> buttons = ViewsOf<TButton>(box);
    ASSERT_EQ(buttons.size(), c.columns.size()) << c.flags;
    for (std::size_t i = 0; i < buttons.size(); ++i) {
      EXPECT_EQ(buttons[i]->bounds, TRectangle(c.columns[i], 7, c.columns[i] + 12, 9)) << c.flags;
      EXPECT_EQ(buttons[i]->command, c.commands[i]);
      // No button is marked as default; Enter works through the focus instead.
      EXPECT_EQ(buttons[i]->flags, 0);
    }
    EXPECT_EQ(box->current, buttons.back()) << "the last button is focused";
    EXPECT_EQ(box->bounds, TRectangle(0, 0, 43, 9));
    EXPECT_EQ(box->helpCtx, c.helpCtx);
    const std::string title = c.title;
    // The suffix applies only to literals, so the two titles with Polish letters are converted
    // here and the plain ASCII ones are compared as they are.
    EXPECT_EQ(std::string(box->title), title == " Błąd " ? " Błąd "_cp852
                                       : title == " Ostrzeżenie " ? " Ostrzeżenie "_cp852 : title);
    box->DisposeObject(box);
  }
  EXPECT_EQ(std::string(MessageBoxButton(mf::kCancelButton)), "Porzuć"_cp852);
  gEncoding = encoding::kIso88592;
  EXPECT_EQ(std::string(MessageBoxButton(mf::kCancelButton)), "Porzuć"_iso88592);
  gEncoding = encoding::kEnglish;
  EXPECT_EQ(std::string(MessageBoxTitle(0)), " Warrning ");
  EXPECT_EQ(std::string(MessageBoxButton(mf::kYesButton)), "~Y~es");
  gEncoding = encoding::kGerman;
  EXPECT_EQ(std::string(MessageBoxButton(mf::kCancelButton)), "Ablassen");
  // An unknown encoding gives an empty text, not a null pointer, which std::string could not take.
  gEncoding = 7;
  EXPECT_EQ(std::string(MessageBoxTitle(2)), "");
}

// ^c centres the whole line even when it comes in mid-line, and ^n ends the line and its centring;
// both work in either case. Empty lines make no view and take no row, so "a^n^nb" puts b on row 3.
// A caret before another character drops out, and a last lone caret stays. Centred columns follow
// 22 - length / 2: 4 letters start at 20, 61 at -8. Text stops at 255 characters.
TEST_F(FrameTest, MessageBoxTextLines) {
  struct Line {
    int x;
    int y;
    std::string text;
  };
  struct Case {
    std::string text;
    std::vector<Line> lines;
  } cases[] = {
      {"Zwykły"_cp852, {{2, 2, "Zwykły"_cp852}}},
      {"^cabcd", {{20, 2, "abcd"}}},
      {"^cab^nc^nd^Ce", {{21, 2, "ab"}, {2, 3, "c"}, {21, 4, "de"}}},
      {"a^n^nb^N", {{2, 2, "a"}, {2, 3, "b"}}},
      {"100^%^^x^", {{2, 2, "100%^x^"}}},
      {std::string(300, 'w'), {{2, 2, std::string(255, 'w')}}},
      {std::string(60, 'v') + "^cq", {{-8, 2, std::string(60, 'v') + "q"}}},
  };
  for (const Case& c : cases) {
    TDialog* box = MakeMessageBox(c.text.c_str(), 0x402);
    std::vector<TStaticText*> texts = ViewsOf<TStaticText>(box);
    ASSERT_EQ(texts.size(), c.lines.size()) << c.text;
    for (std::size_t i = 0; i < texts.size(); ++i) {
      EXPECT_EQ(texts[i]->bounds.a.x, c.lines[i].x) << c.text;
      EXPECT_EQ(texts[i]->bounds.a.y, c.lines[i].y) << c.text;
      EXPECT_EQ(std::string(texts[i]->text), c.lines[i].text);
    }
    box->DisposeObject(box);
  }
}

TEST_F(FrameTest, MessageBoxOnScreenAndItsAnswers) {
  struct Case {
    // Enter answers for No, the last button and so the focused one. Ctrl-T presses Tak by its
    // letter, and Esc gives Cancel although the box has no such button.
    int key;
    std::uint16_t answer;
  } cases[] = {{rd::kEnter, cm::kNo}, {rd::Ctrl('t'), cm::kYes}, {rd::kEsc, cm::kCancel}, {rd::kTab, cm::kYes}};
  for (const Case& c : cases) {
    keys.Then([&] {
      // Centred on the desktop: columns 18-61, rows 7-16.
      EXPECT_EQ(gScreen->GetChar(18, 7), FrameChars[frame::kDTopLeft]);
      EXPECT_EQ(Row(7, 33, 15), " Potwierdzenie "_cp852);
      EXPECT_EQ(Row(9, 27, 27), "Zmienić tryb wyświetlania ?"_cp852);
      EXPECT_EQ(Row(14, 27, 12), "    Tak    \xDC");
      EXPECT_EQ(gScreen->GetChar(42, 14), FrameChars[frame::kRightMarker]) << "No is focused, pressed right";
      EXPECT_EQ(gScreen->GetCursor(), (TPoint{42, 14}));
      EXPECT_EQ(Attr(62, 8), 1) << "shadow";
      keys.Add({c.key});
      // Tab moves the focus to Yes; Enter then answers for it.
      if (c.key == rd::kTab) keys.Add({rd::kEnter});
    });
    // Returns only after the step above has run and its keys have been taken.
    EXPECT_EQ(MessageBox("^cZmienić tryb wyświetlania ?"_cp852, 0x303), c.answer);
    EXPECT_EQ(gScreen->GetChar(18, 7), FrameChars[frame::kFill]) << "the box is gone";
  }
}

// An unfocused button fills 11 columns and leaves the twelfth for its shadow. A focused one moves
// a column to the right over the shadow and gains markers at both ends. An empty `below` or
// `attrs` means that part is not compared.
TEST_F(FrameTest, ButtonFaces) {
  struct Case {
    const char* what;
    std::uint16_t flags;
    bool focused;
    bool disabled;
    unsigned char encoding;
    std::string face;  // columns a.x to b.x, row a.y
    std::string below;  // columns a.x to b.x, row b.y - 1
    std::vector<unsigned char> attrs;  // of the face
  } cases[] = {
      {"plain", 0, false, false, encoding::kLatin2, "     OK    \xDC.",
       ".\xDF\xDF\xDF\xDF\xDF\xDF\xDF\xDF\xDF\xDF\xDF.", {47, 47, 47, 47, 47, 50, 47, 47, 47, 47, 47, 2}},
      {"default", bf::kDefault, false, false, encoding::kLatin2, "     OK    \xDC.", "",
       {47, 47, 47, 47, 47, 50, 48, 47, 47, 47, 47, 2}},
      {"disabled", 0, false, true, encoding::kLatin2, "     OK    \xDC.", "",
       {51, 51, 51, 51, 51, 51, 51, 51, 51, 51, 51, 2}},
      {"focused", 0, true, false, encoding::kLatin2, " \xAF    OK   \xAE.", ".           .",
       {2, 49, 49, 49, 49, 49, 49, 49, 49, 49, 49, 49}},
      {"no shadow glyphs in ISO-8859-2", 0, false, false, encoding::kIso88592, "     OK     .", ".           .", {}},
  };
  for (const Case& c : cases) {
    gEncoding = c.encoding;
    // The frame characters are held in a table, so changing the encoding alone would leave the
    // previous case's glyphs in use.
    FillFrameChars(gEncoding, false);
    if (c.disabled) BlockCommand(&gCommands, 99);
    TButton* button = new TButton(TRectangle(10, 5, 22, 7), "~O~K", 99, c.flags);
    if (c.focused) button->state |= sf::kFocused;
    // Dots under the button show which cells it paints, which it blanks and which it leaves alone.
    gScreen->PutChars(0, 5, '.', 0, 80);
    gScreen->PutChars(0, 6, '.', 0, 80);
    button->DrawView();
    EXPECT_EQ(Row(5, 10, static_cast<int>(c.face.size())), c.face) << c.what;
    if (!c.below.empty()) {
      EXPECT_EQ(Row(6, 10, static_cast<int>(c.below.size())), c.below) << c.what;
    }
    for (std::size_t i = 0; i < c.attrs.size(); ++i) EXPECT_EQ(Attr(10 + static_cast<int>(i), 5), c.attrs[i]) << c.what << i;
    // The command set is global, so a command left blocked would disable the buttons of the cases
    // that follow.
    AllowCommand(&gCommands, 99);
    button->DisposeObject(button);
  }
}

TEST_F(FrameTest, ButtonKeys) {
  TDialog* dialog = new TDialog(TRectangle(0, 0, 40, 10), "x");
  TButton* def = new TButton(TRectangle(2, 7, 14, 9), "~A~lfa", 300, bf::kDefault);
  TButton* other = new TButton(TRectangle(16, 7, 28, 9), "~B~eta", 301, 0);
  dialog->Insert(def);
  dialog->Insert(other);
  dialog->FocusSubview(other);
  struct Case {
    const char* what;
    int read;
    std::uint16_t kind;
    std::uint16_t command;
  } cases[] = {
      {"Enter goes to the focused button", rd::kEnter, evkind::kCommand, 301},
      {"Ctrl and the letter of an unfocused button", rd::Ctrl('a'), evkind::kCommand, 300},
      {"not of the focused one", rd::Ctrl('b'), evkind::kKey, 0},
      {"a plain letter does nothing", 'a', evkind::kKey, 0},
  };
  for (const Case& c : cases) {
    keys.Add({c.read});
    gEvent = TEventRecord{};
    // Turns the scripted read into a key event. A button that takes it rewrites the same record
    // into a command, which is why the result is read from gEvent.
    dialog->NextKeyEvent(&gEvent);
    dialog->HandleEvent(&gEvent);
    EXPECT_EQ(gEvent.kind, c.kind) << c.what;
    if (c.kind == evkind::kCommand) {
      EXPECT_EQ(gEvent.command, c.command) << c.what;
    }
  }
  // Without a focused button the default one takes Enter; a disabled
  // default button does not, and the dialog makes 49.
  dialog->current = nullptr;
  gEvent = TEventRecord{};
  gEvent.kind = evkind::kKey;
  gEvent.info = key::kEnter;
  dialog->HandleEvent(&gEvent);
  EXPECT_EQ(gEvent.command, 300);
  BlockCommand(&gCommands, 255);
  // The button was built with an allowed command and gets the blocked one only now, so this also
  // shows that blocking is looked up when the key arrives.
  def->command = 255;
  gEvent = TEventRecord{};
  gEvent.kind = evkind::kKey;
  gEvent.info = key::kEnter;
  dialog->HandleEvent(&gEvent);
  EXPECT_EQ(gEvent.kind, evkind::kCommand);
  EXPECT_EQ(gEvent.command, cm::kDefault);
  AllowCommand(&gCommands, 255);
  dialog->DisposeObject(dialog);
}

// Both corners belong to the window, so (0,0)-(20,6) covers 21 columns. A title of 7 characters
// starts (22 - 7) / 2 = 7 columns in, at 36, and one of 6 starts at 37.
TEST_F(FrameTest, WindowFrameTitleShadowAndSetters) {
  TDialog* dialog = new TDialog(TRectangle(0, 0, 20, 6), " Tytuł "_cp852);
  dialog->options |= of::kCentreX | of::kCentreY;
  TStaticText* text = new TStaticText(TRectangle(2, 2, 18, 3), "^cabc");
  dialog->Insert(text);
  EXPECT_EQ(text->bounds.a.x, 9) << "centred: moved by (16 + 1 - 3) / 2";
  TStaticText* wide = new TStaticText(TRectangle(2, 3, 5, 4), "^cabcdef");
  dialog->Insert(wide);
  EXPECT_EQ(wide->bounds.a.x, 2) << "a text longer than its rectangle stays";
  keys.Then([&] {
    // (0,0)-(20,6) centred: columns 29-49, rows 9-15.
    EXPECT_EQ(Row(9, 36, 7), " Tytuł "_cp852);
    EXPECT_EQ(Row(11, 38, 3), "abc");
    EXPECT_EQ(Attr(50, 10), 1);
    EXPECT_EQ(Attr(51, 16), 1);
    // The bottom shadow begins two columns in from the left edge, 29 + 2 = 31, so column 30 must
    // keep its colour.
    EXPECT_EQ(Attr(31, 16), 1);
    EXPECT_NE(Attr(30, 16), 1);
    EXPECT_EQ(gScreen->GetChar(50, 10), FrameChars[frame::kFill]) << "the shadow keeps the characters";
    // Both setters redraw at once: the new texts are read back before the loop gets control again.
    dialog->SetTitle(" Nowy ");
    text->SetText("^cxy");
    EXPECT_EQ(Row(9, 37, 6), " Nowy ");
    EXPECT_EQ(Row(11, 36, 7), "  xy   ") << "the old text is erased";
    keys.Add({rd::kEnter});
    // Queued from inside the step, so Esc is sent only if the dialog has taken the Enter and is
    // still waiting.
    keys.Then([&] { keys.Add({rd::kEsc}); });
  });
  // An Enter nobody takes becomes 49 and is dropped: only Esc ends it.
  EXPECT_EQ(gDeskTop->RunModal(dialog), cm::kCancel);
  dialog->DisposeObject(dialog);
}

}  // namespace
