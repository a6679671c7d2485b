/*
 * Runs a read-only file viewer as a modal dialog. ShowFile creates it, the constructor loads the
 * lines, and the dialog is run only if loading worked. Keys go through position_, which holds the
 * top line and left column; a change there updates the scroll bar and calls Redraw, and DrawView
 * cuts the visible part out of file_. Ins leads to SaveAs, which asks for a path and writes the
 * same lines out. Message texts are chosen by gEncoding when they are needed.
 */
#include "tesselkit/viewer.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "tesselkit/application.h"
#include "tesselkit/button.h"
#include "tesselkit/encoding.h"
#include "tesselkit/frame.h"
#include "tesselkit/keys.h"
#include "tesselkit/literal.h"
#include "tesselkit/inputline.h"
#include "tesselkit/msgbox.h"
#include "tesselkit/statictext.h"
#include "tesselkit/validator.h"

namespace {

constexpr unsigned char kTextAttr = 2;
constexpr int kStatusRow = 22;

// The literal suffixes give the Polish text in the bytes of each display encoding. An encoding
// outside the list gets an empty text, not null.
const char* ReadErrorText() {
  switch (gEncoding) {
    case encoding::kMazovia:
      return "^cBłąd modułu FileView2^n^cNie można odczytać pliku."_mazovia;
    case encoding::kLatin2:
      return "^cBłąd modułu FileView2^n^cNie można odczytać pliku."_cp852;
    case encoding::kIso88592:
      return "^cBłąd modułu FileView2^n^cNie można odczytać pliku."_iso88592;
    case encoding::kEnglish:
    case encoding::kEnglish2:
      return "^cError in FileView2^n^cNo access to file.";
    case encoding::kGerman:
      return "^cFehler in FileView2^n^cKeine Zutritt haben fur StoB.";
    default:
      return "";
  }
}

const char* TruncatedText() {
  return gEncoding == encoding::kIso88592
             ? "^cPlik ma ponad 65535 linii.^n^cPokazano pierwsze 65535."_iso88592
             : "^cPlik ma ponad 65535 linii.^n^cPokazano pierwsze 65535."_cp852;
}

// The texts of the save-copy steps in the display encoding.
struct SaveTexts {
  const char* question;
  const char* label;
  const char* cannotCreate;
};

// One call fills all three texts, so the question, label and error of one save share an encoding.
SaveTexts SaveTextsForEncoding() {
  if (gEncoding == encoding::kIso88592) {
    return {"^cNagrać raport na dysk ?"_iso88592, "Nazwa pliku wraz z pełną loklizacją:"_iso88592,
            "^cNie można utworzyć^n^ctakiego pliku !"_iso88592};
  }
  return {"^cNagrać raport na dysk ?"_cp852, "Nazwa pliku wraz z pełną loklizacją:"_cp852,
          "^cNie można utworzyć^n^ctakiego pliku !"_cp852};
}

constexpr int kNameLength = 255;

// A printable key's character, from the key code or the event's character.
unsigned char KeyCharacter(const TEventRecord& event) {
  const unsigned code = event.KeyCode();
  // A code below 256 is the character itself, such as 91 for "["; for larger codes the event's
  // charCode is used.
  if (code < 256) return static_cast<unsigned char>(code);
  return event.charCode;
}

}  // namespace

TFileView2::TFileView2(TRectangle rect, const char* fileName, const char* title)
    : TDialog(rect, fileName) {
  helpCtx = 30000;
  // The bar is never inserted, so this class has to place, draw and dispose of it itself.
  scrollBar_ = new TScrollBar(TRectangle(79, 2, 79, 22));
  const TFileLines::Status status = file_.Load(fileName);
  if (status == TFileLines::Status::Unreadable) {
    // This runs during construction, so C++ calls this class's ReadError even when a subclass
    // overrides it.
    ReadError();
  } else {
    // Set whatever the line count, so HasLines tells that the file was read, not that it holds
    // text.
    loaded_ = true;
    if (status == TFileLines::Status::Truncated) MessageBox(TruncatedText(), mf::kInformation | mf::kOKButton);
    const std::size_t count = file_.lines.size();
    if (count > kViewerRows) {
      // The range ends at the last useful top line: 100 lines with 21 rows give 0 to 79. A file
      // that fits on the rows leaves the bar's range alone.
      scrollBar_->SetRange(0, static_cast<int>(std::min<std::size_t>(count - kViewerRows, 65535)));
      scrollBar_->SetStep(kViewerRows, 1);
    }
  }
  // The base class got the file name as its title, which stays when this one is null or empty.
  // SaveAs builds its proposed file name from the same title.
  if (title != nullptr && *title != '\0') SetTitle(title);
}

void TFileView2::ReleaseParts() {
  // The bar must go before the base class releases its own parts, which do not include it. The
  // null pointer lets a repeated call skip it.
  if (scrollBar_) scrollBar_->DisposeObject(scrollBar_);
  scrollBar_ = nullptr;
  TDialog::ReleaseParts();
}

void TFileView2::ReadError() { MessageBox(ReadErrorText(), mf::kInformation | mf::kOKButton); }

// Writes text at a place of the viewer's rectangle, cut or blank-padded
// to width.
void TFileView2::PutRow(int row, int column, const std::string& text, unsigned char attr,
                        int width) {
  std::string cell = text.substr(0, width);
  cell.resize(width, ' ');
  const TPoint origin = Origin();
  // PutText adds the origin again, so subtracting it here cancels out and the text lands at
  // bounds.a plus row and column. With an origin of (0,1) and bounds.a.y 0, row 1 is passed as 0
  // and drawn on 1.
  PutText(bounds.a.x + column - origin.x, bounds.a.y + row - origin.y, cell.c_str(), attr);
}

void TFileView2::DrawView() {
  const std::size_t count = file_.lines.size();
  for (int row = 1; row <= kViewerRows; ++row) {
    // With top 40, row 1 shows lines[40] and row 21 shows lines[60].
    const std::size_t index = position_.top + row - 1;
    std::string shown;
    // substr throws when its start lies past the end, so a line shorter than left stays empty.
    // PutRow then pads the row with blanks, which wipes the text drawn there before.
    if (index < count && file_.lines[index].size() > position_.left) {
      shown = file_.lines[index].substr(position_.left, kViewerColumns);
    }
    PutRow(row, 1, shown, kTextAttr, kViewerColumns);
  }
  const char frame = static_cast<char>(FrameChars[frame::kDHLine]);
  const std::string status = ViewerStatusText(position_, count, frame);
  PutRow(kStatusRow, 2, status, kTextAttr, static_cast<int>(status.size()));
  PutRow(0, 68, std::string(8, frame), kTextAttr, 8);

  // The scroll bar is no subview: it is placed on the screen here.
  const TPoint origin = Origin();
  // The origin is taken off here because the bar's drawing adds it back through the owner that
  // Redraw lends it.
  scrollBar_->bounds = TRectangle(bounds.a.x + 79 - origin.x, bounds.a.y + 2 - origin.y,
                                  bounds.a.x + 79 - origin.x, bounds.a.y + kStatusRow - origin.y);
}

void TFileView2::Redraw() {
  // The dialog draws first, then the text and status go over it, and the bar comes last. DrawView
  // must run before the bar is drawn, because it sets the bar's bounds.
  TDialog::Redraw();
  DrawView();
  if (owner != nullptr) {
    // The bar draws relative to its owner, which is ours.
    scrollBar_->owner = owner;
    scrollBar_->DrawView();
    scrollBar_->owner = nullptr;
  }
}

void TFileView2::HandleEvent(TEventRecord* event) {
  if (event->kind == evkind::kKey) {
    const unsigned code = event->KeyCode();
    if (code == key::kEnter) {
      MarkEventHandled(event);
      EndDialog(cm::kCancel);
      return;
    }
    unsigned move = code;
    const unsigned char ch = KeyCharacter(*event);
    // The brackets are turned into column moves, so HandleKey deals with them like the other
    // moving keys.
    if (ch == '[') move = viewer_key::kFirstColumn;
    if (ch == ']') move = viewer_key::kLastColumn;
    bool moved = false;
    // A moving key counts as handled even at a limit; the redraw and the copy to the terminal
    // happen only when the position changed.
    if (position_.HandleKey(move, file_.lines.size(), file_.width, moved)) {
      MarkEventHandled(event);
      if (moved) {
        scrollBar_->SetValue(static_cast<int>(std::min<std::size_t>(position_.top, 65535)));
        Redraw();
        if (gScreen != nullptr) gScreen->FlushAll();
      }
      return;
    }
    if (code == key::kIns) {
      MarkEventHandled(event);
      SaveAs();
      return;
    }
    if (code == key::kDel) {
      // Del is marked handled and does nothing, so the dialog does not get it.
      MarkEventHandled(event);
      return;
    }
  }
  TDialog::HandleEvent(event);
}

void TFileView2::SaveAs() {
  const SaveTexts texts = SaveTextsForEncoding();
  if (MessageBox(texts.question, mf::kConfirmation | mf::kYesButton | mf::kNoButton) != cm::kYes) {
    return;
  }
  auto* dialog = new TDialog(TRectangle(0, 0, 42, 8), " Podaj ustawienia ");
  dialog->options |= of::kCentreX | of::kCentreY;
  dialog->Insert(new TStaticText(TRectangle(2, 2, 40, 3), texts.label));
  auto* name = new TInputLine(TRectangle(2, 3, 40, 4), kNameLength);
  name->SetValidator(new TValidator(1));
  dialog->Insert(name);
  dialog->Insert(new TStaticChar(TRectangle(1, 4, 41, 4), FrameChars[frame::kHLine]));
  dialog->Insert(new TButton(TRectangle(6, 5, 18, 7), "~O~K", cm::kOK, bf::kDefault));
  dialog->Insert(new TButton(TRectangle(22, 5, 34, 7), "Porzuc", cm::kCancel, 0));
  dialog->FocusSubview(name);

  // The extra byte keeps the path terminated: string::copy writes no zero, and at most 255
  // characters go into 256 zeroed bytes.
  std::vector<char> path(kNameLength + 1, '\0');
  const std::string initial = DefaultCopyName(std::getenv("HOME"), title);
  initial.copy(path.data(), std::min<std::size_t>(initial.size(), kNameLength));
  name->SetData(path.data(), __FILE__, __LINE__);
  const std::uint16_t command = gDeskTop ? gDeskTop->RunModal(dialog) : cm::kCancel;
  // The text must be fetched before the dialog is disposed of, as the input line goes with it.
  // Without a desktop the command is kCancel and nothing is written.
  name->GetData(path.data());
  dialog->DisposeObject(dialog);
  if (command != cm::kOK) return;
  if (!SaveCopy(path.data(), file_.lines, gEncoding)) {
    MessageBox(texts.cannotCreate, mf::kError | mf::kOKButton);
  }
  // Reached after a good copy and after the error box alike, so the viewer is painted again in
  // both cases.
  Redraw();
  if (gScreen != nullptr) gScreen->FlushAll();
}

void ShowFile(const char* fileName, const char* title) {
  if (gDeskTop == nullptr) return;
  auto* viewer = new TFileView2(TRectangle(0, 0, 79, 22), fileName, title);
  // An unreadable file has already been reported by the constructor, so the modal run is skipped;
  // the viewer is disposed of either way.
  if (viewer->HasLines()) gDeskTop->RunModal(viewer);
  viewer->DisposeObject(viewer);
}
