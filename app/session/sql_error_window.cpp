#include "app/session/sql_error_window.h"

#include <unistd.h>

#include <algorithm>
#include <iterator>
#include <utility>

#include "app/toolkit/toolkit_display.h"
#include "tesselkit/application.h"
#include "tesselkit/busybox.h"
#include "tesselkit/desktop.h"
#include "tesselkit/encoding.h"
#include "tesselkit/frame.h"
#include "tesselkit/keys.h"
#include "tesselkit/literal.h"
#include "tesselkit/screen.h"
#include "tesselkit/terminal.h"
#include "tesselkit/window.h"

namespace krx {

namespace {

class TSQLError : public TWindow {
 public:
  TSQLError(TRectangle rect, const char* title, std::string message, std::string site, bool cp852_frame)
      : TWindow(rect, title), message_(std::move(message)), site_(std::move(site)), cp852_frame_(cp852_frame) {
    options |= of::kCentreX | of::kCentreY;
  }
  // The bounds are screen coordinates while the window runs, so the
  // interior is drawn at them, not again off the desktop's origin.
  void DrawView() override {
    DrawWindowFrame();
    const int width = bounds.b.x - bounds.a.x;  // 77
    for (int y = bounds.a.y + 1; y < bounds.b.y; ++y) PutScreenChars(bounds.a.x + 1, y, ' ', 42, width - 1);
    const TPoint origin = Origin();
    auto centred = [&](int row, const std::string& text) {
      std::string t = text.substr(0, static_cast<std::size_t>(width - 1));
      PutText(bounds.a.x + 1 + (width - static_cast<int>(t.size())) / 2 - origin.x, bounds.a.y + row - origin.y,
              t.c_str(), 42);
    };
    centred(2, message_);
    if (!site_.empty()) centred(3, site_);
    if (gScreen != nullptr) gScreen->FlushAll();
    BeepTerminal();
    sleep(1);
    BeepTerminal();
  }
  // Shadow and window, like every other window; it has no subviews.
  void Redraw() override {
    if (state & sf::kShadow) DrawShadow();
    DrawView();
  }
  void HandleEvent(TEventRecord* event) override {
    if (event->kind == evkind::kKey && event->KeyCode() == key::kEnter) {
      MarkEventHandled(event);
      event->kind = evkind::kCommand;
      event->command = cm::kCancel;
    }
    TWindow::HandleEvent(event);
  }

 private:
  // The frame set of the display, or code page 852's own for the whole draw.
  void DrawWindowFrame() {
    if (!cp852_frame_) {
      TWindow::DrawView();
      return;
    }
    unsigned char saved[std::size(FrameChars)];
    std::copy(std::begin(FrameChars), std::end(FrameChars), saved);
    FillFrameChars(encoding::kLatin2, false);
    TWindow::DrawView();
    std::copy(std::begin(saved), std::end(saved), std::begin(FrameChars));
  }

  std::string message_, site_;
  bool cp852_frame_;
};

}  // namespace

std::string SqlErrorSiteText(const char* unit, long line) {
  if (unit == nullptr) return ToDisplayCharset("(moduł: <nieznany> linia: ---)"_cp852);
  return ToDisplayCharset("(moduł"_cp852) + ": " + unit + " linia: " + std::to_string(line) + ")";
}

void SqlErrorWindowReporter::ReportSqlError(std::string_view message, const char* unit, long line) {
  if (gDeskTop == nullptr) return;
  // The failed statement has ended whatever operation the busy box stood
  // for; left open, its edges would show around the window.
  CloseBusyBox();
  const int rows = form_.show_site ? 5 : 4;
  std::string site = form_.show_site ? SqlErrorSiteText(unit, line) : std::string();
  TSQLError* window = new TSQLError(TRectangle(0, 0, 77, rows), ToDisplayCharset(" Błąd bazy danych "_cp852).c_str(),
                                    std::string(message), std::move(site), form_.cp852_frame);
  gDeskTop->RunModal(window);
  window->DisposeObject(window);
}

}  // namespace krx
