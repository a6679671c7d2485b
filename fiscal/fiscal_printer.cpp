/*
 * Drives a fiscal receipt printer through a local server on a Unix stream socket. Compose formats
 * a command into command_, SendComposed hands it to Exchange, and Exchange sends it in packet_ and
 * reads the reply into that same packet, where the error text, VAT rates and clock are then found.
 * Reports, cash movements and clock commands run inside WithOwnConnection, which closes the
 * connection afterwards. The receipt steps instead need Connect beforehand and then run as
 * BeginReceipt, ReceiptLine and EndReceipt on one connection. A failed send or a late reply leaves
 * code 253 in the packet.
 */
#include "fiscal/fiscal_printer.h"

#include <fcntl.h>
#include <locale.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <utility>

#include "tesselkit/literal.h"
#include "tesselkit/money.h"
#include "tesselkit/polish.h"

namespace {

constexpr char kCR = '\r';
// ErrorText sizes its static buffer from this plus one byte for the NUL, and FiscalErrorText cuts
// to it, so the two must keep using the same constant.
constexpr std::size_t kErrorTextLength = 83;
constexpr std::size_t kClockLength = 63;
constexpr std::size_t kExtraLineLength = 40;

// Amounts go to the printer with "." whatever locale the process runs in.
class CNumbers {
 public:
  // uselocale switches the calling thread alone, and the destructor puts the former locale back,
  // so an instance must live as long as the formatting or parsing it covers.
  CNumbers() : previous_(uselocale(CLocale())) {}
  ~CNumbers() { uselocale(previous_); }
  CNumbers(const CNumbers&) = delete;
  CNumbers& operator=(const CNumbers&) = delete;

 private:
  static locale_t CLocale() {
    // Created once and kept for the life of the process, since a locale must not be freed while a
    // thread may still be using it.
    static locale_t c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
    return c;
  }
  locale_t previous_;
};

// A field of a printer sequence: control bytes become blanks, so no field
// can carry the CR that separates fields.
std::string CleanField(const char* text) {
  std::string field = text ? text : "";
  for (char& c : field) {
    // Without the unsigned cast, letters above 127 would be negative where char is signed and
    // would be blanked as control bytes.
    auto byte = static_cast<unsigned char>(c);
    if (byte < 32 || byte == 127) c = ' ';
  }
  return field;
}

struct PrinterTable {
  unsigned char map[256];
  constexpr PrinterTable() : map{} {
    // Starting from the identity lets bytes that have no Polish counterpart pass through
    // unchanged.
    for (int i = 0; i < 256; ++i) map[i] = static_cast<unsigned char>(i);
  }
};

const PrinterTable& CodePage852ToMazovia() {
  static const PrinterTable table = [] {
    PrinterTable t;
    for (int i = 0; i < kPolishLetterCount; ++i) {
      t.map[kPolishLetters[polish_row::kLatin2][i]] = kPolishLetters[polish_row::kMazovia][i];
    }
    return t;
  }();
  return table;
}

// Codes without a case, such as 13, get the general text at the end. Code 253 is set on this side
// by Exchange and Compose, and the text of 254 is just a prefix that FiscalErrorText completes
// with the server's own words.
const char* ErrorMessage(int code) {
  switch (code) {
    case 0: return "Operacja zakończona pomyślnie"_cp852;
    case 1: return "Nie zinicjalizowany zegar RTC"_cp852;
    case 2: return "Błąd bajtu kontrolnego"_cp852;
    case 3: return "Zła ilość parametrów"_cp852;
    case 4: return "Błąd parametru"_cp852;
    case 5: return "Błąd odczytu zegara RTC"_cp852;
    case 6: return "Błąd operacji z pamięcią fiskalną"_cp852;
    case 7: return "Data wcześniejsza od daty ostatniego zapisu w pamięci fiskalnej"_cp852;
    case 8: return "Błąd operacji - niezerowe totalizery"_cp852;
    case 9: return "Błąd operacji I/O"_cp852;
    case 10: return "Zmiana czasu poza dopuszczalnym zakresem"_cp852;
    case 11: return "Zła ilość wartości PTU"_cp852;
    case 12: return "Błędny nagłówek"_cp852;
    case 16: return "Błędna nazwa"_cp852;
    case 17: return "Błędne oznaczenie ilości"_cp852;
    case 18: return "Brak zdefiniowanych stawek PTU w drukarce"_cp852;
    case 19: return "Błąd wartości CENA/KWOTA"_cp852;
    case 20: return "Błąd wartości BRUTTO lub RABAT"_cp852;
    case 21: return "Sekwencja odebrana przez drukarkę przy włączonej transakcji."_cp852;
    case 22: return "Błąd operacji STORNO"_cp852;
    case 23: return "Błędna liczba rekordów (linii) paragonu"_cp852;
    case 24: return "Przepełnienie bufora drukarki paragonowej"_cp852;
    case 25: return "Błędny kod terminala/kasjera, lub błędna treść linii dodatkowych"_cp852;
    case 26: return "Błąd kwoty WPŁATA lub GOTÓWKA lub RESZTA"_cp852;
    case 27: return "Błędna suma całkowita TOTAL lub RABAT"_cp852;
    case 28: return "Przepełnienie totalizera"_cp852;
    case 29: return "Żądanie zakończenie transakcji przed jej rozpoczęciem"_cp852;
    case 30: return "Błąd kwoty WPŁATA"_cp852;
    case 32: return "Wartość po odjęciu staje się ujemna"_cp852;
    case 33: return "Błąd napisu ZMIANA lub KASJER"_cp852;
    case 34: return "Błąd jednej z kwot lub pozostałych napisów / Błąd napisu KASJER"_cp852;
    case 35: return "Zerowy stan totalizerów"_cp852;
    case 36: return "Już istnieje zapis o tej dacie"_cp852;
    case 37: return "Operacja przerwana z klawiatury"_cp852;
    case 38: return "Błąd nazwy"_cp852;
    case 39: return "Błąd oznaczenia PTU"_cp852;
    case 40: return "Brak w pamięci RAM nagłówka"_cp852;
    case 90: return "Operacja tylko z kaucjami, nie można wysłać towaru"_cp852;
    case 91: return "Była wysłana forma płatności, nie można wysłać towaru"_cp852;
    case 94: return "Przepełnione kwoty sprzedaży"_cp852;
    case 98: return "Blokada sprzedaży z powodu założenia zwory serwisowej"_cp852;
    case 253: return "KLI: błąd komunikacji z serwerem drukraki"_cp852;
    case 254: return "SERV:";
    case 255: return "Nie można odczytać numeru błędu."_cp852;
    default: return "Inny/nierozpoznany błąd."_cp852;
  }
}

// The peer is trusted only when it runs as root, as this program's own
// account, or as a system account (uid 1-999, which only the administrator
// can create): /tmp is writable by everyone, so anybody could otherwise
// listen on the socket path and swallow the receipts unfiscalised.
bool PeerTrusted(int fd) {
  // The kernel supplies these credentials, as they were when the peer began listening, so they do
  // not depend on anything the server sends. If they cannot be read, the connection is refused.
  ucred peer{};
  socklen_t size = sizeof peer;
  if (getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &size) != 0) return false;
  return peer.uid == 0 || peer.uid == geteuid() || peer.uid == getuid() ||
         (peer.uid >= 1 && peer.uid <= 999);
}

class SocketChannel : public TFiscalChannel {
 public:
  explicit SocketChannel(int fd) : fd_(fd) {}

  long Read(std::uint8_t* buffer, std::size_t size) override {
    ssize_t got = recv(fd_, buffer, size, MSG_DONTWAIT);
    if (got > 0) return got;
    // An interrupted read counts as nothing yet, so the caller spends one of its waits and tries
    // again; other errors are reported like a closed peer.
    if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) return kNothingYet;
    return kEndOfStream;
  }

  void Wait(std::chrono::milliseconds slice, bool afterEndOfStream) override {
    // A slice of 500 ms becomes 0 s and 500000000 ns, as the nanosecond field must stay below one
    // second.
    timespec left{static_cast<time_t>(slice.count() / 1000), static_cast<long>(slice.count() % 1000) * 1000000L};
    if (afterEndOfStream) {
      // nanosleep writes the unslept rest back into left, so a signal does not shorten the pause.
      while (nanosleep(&left, &left) != 0 && errno == EINTR) {
      }
      return;
    }
    pollfd wanted{fd_, POLLIN, 0};
    timespec start{};
    clock_gettime(CLOCK_MONOTONIC, &start);
    // After a signal the rest is worked out from the monotonic clock: 120 ms into a 500 ms slice
    // leaves 380 ms. Restarting with the full slice would let repeated signals stretch the wait
    // without limit.
    while (ppoll(&wanted, 1, &left, nullptr) < 0 && errno == EINTR) {
      timespec now{};
      clock_gettime(CLOCK_MONOTONIC, &now);
      long spent = (now.tv_sec - start.tv_sec) * 1000L + (now.tv_nsec - start.tv_nsec) / 1000000L;
      long remaining = static_cast<long>(slice.count()) - spent;
      if (remaining <= 0) return;
      left = timespec{remaining / 1000, (remaining % 1000) * 1000000L};
    }
  }

 private:
  int fd_;
};

std::time_t SystemTime() { return std::time(nullptr); }

// The last two characters of the year written with at least four digits.
std::string TwoDigitYear(unsigned year) {
  char text[16];
  std::snprintf(text, sizeof text, "%04u", year);
  std::size_t length = std::strlen(text);
  // 2024 gives "24" and 5, padded to "0005", gives "05"; the padding guarantees that there are two
  // characters to take.
  return std::string(text + length - 2);
}

}  // namespace

// Works in place, one byte for one byte, so the length does not change and no buffer has to grow.
// A null text is ignored.
void RecodeForPrinter(char* text) {
  if (!text) return;
  const PrinterTable& table = CodePage852ToMazovia();
  for (char* p = text; *p; ++p) *p = static_cast<char>(table.map[static_cast<unsigned char>(*p)]);
}

// Code 2 begins with "002: ", while 253 carries no number because it did not come from the
// printer. The cut to 83 bytes comes last, so a long server text loses its end and the number
// stays.
std::string FiscalErrorText(int code, const std::string& serverText) {
  std::string text;
  if (code != 253) {
    char number[16];
    std::snprintf(number, sizeof number, "%03d: ", code);
    text = number;
  }
  text += ErrorMessage(code);
  if (code == 254) text += serverText;
  if (text.size() > kErrorTextLength) text.resize(kErrorTextLength);
  return text;
}

void FiscalParseVatRates(const std::string& text, std::array<double, 7>& rates) {
  CNumbers numbers;
  // sscanf stops at the first field it cannot read and leaves the rest untouched, so "23 8" gives
  // 23, 8 and five times -1.
  rates.fill(-1.0);
  std::sscanf(text.c_str(), "%lf %lf %lf %lf %lf %lf %lf ", &rates[0], &rates[1], &rates[2], &rates[3],
              &rates[4], &rates[5], &rates[6]);
}

std::string FiscalVatRatesText(const std::array<double, 7>& rates) {
  CNumbers numbers;
  // 100 and 101 are markers rather than percentages and are tested before formatting; 23 becomes
  // "23%".
  auto rate = [](double value) -> std::string {
    if (value == 100) return "ZW";
    if (value == 101) return "brak";
    char text[64];
    std::snprintf(text, sizeof text, "%.0lf%%", value);
    return text;
  };
  return "^cWprowadzone stawki VAT:^n A = " + rate(rates[0]) + "   B = " + rate(rates[1]) +
         "   C = " + rate(rates[2]) + "^n D = " + rate(rates[3]) + "   E = " + rate(rates[4]) +
         "   F = " + rate(rates[5]) + "^n G = " + rate(rates[6]);
}

std::string FiscalClockText(const std::string& clock) {
  return "^cAktualny czas ustawiony w drukarce:^n^c" + clock.substr(0, kClockLength);
}

TFiskalnaDrukarka::TFiskalnaDrukarka(std::string socketPath, TFiscalReporter* reporter)
    : socketPath_(std::move(socketPath)), reporter_(reporter), timeSource_(SystemTime) {
  // -1 marks a rate that has not been read from the printer.
  rates_.fill(-1.0);
}

TFiskalnaDrukarka::~TFiskalnaDrukarka() {
  if (connected_) Disconnect();
}

bool TFiskalnaDrukarka::Connect() {
  // A second Connect fails instead of reusing the socket, so callers that may already be connected
  // test connected_ first.
  if (connected_) return false;
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  // An equal length is refused too, because the path needs one more byte for its NUL, which the
  // zeroed address provides.
  if (socketPath_.size() >= sizeof address.sun_path) return false;
  std::memcpy(address.sun_path, socketPath_.data(), socketPath_.size());

  int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  int flags = fcntl(fd, F_GETFL);
  // The steps run in order and stop at the first failure, and whichever fails, the descriptor is
  // closed here. The members are set after the last check, so a failed Connect leaves the object
  // disconnected.
  if (flags < 0 || fcntl(fd, F_SETFL, flags | O_NONBLOCK) != 0 ||
      connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 || !PeerTrusted(fd)) {
    close(fd);
    return false;
  }
  socket_ = fd;
  connected_ = true;
  return true;
}

void TFiskalnaDrukarka::Disconnect() {
  if (!connected_) return;
  // Must go out while connected_ is still set, or Exchange would refuse it. No reply is awaited,
  // and the socket is closed whether or not the send worked.
  Exchange("/DISCON", 3, false);
  close(socket_);
  socket_ = -1;
  connected_ = false;
}

void TFiskalnaDrukarka::ComputeCheckByte() { packet_.Check() = FiscalCheckByte(packet_.Text()); }

// Bytes already waiting belong to an earlier exchange (a reply that came
// too late, or bytes behind a reply); left there they would be taken for
// the answer to the next request.
void TFiskalnaDrukarka::DropStaleBytes() {
  std::uint8_t sink[TPakietFiskalny::kSize];
  while (recv(socket_, sink, sizeof sink, MSG_DONTWAIT) > 0) {
  }
}

// Kind 1 carries a printer sequence, 2 the cancel byte and 3 a command with a leading slash. With
// awaitReply the result is true only for status 0; status 1 also shows the error, and other values
// just give false.
bool TFiskalnaDrukarka::Exchange(const char* text, std::uint8_t kind, bool awaitReply) {
  if (!connected_) return false;
  std::size_t length = std::strlen(text);
  packet_.Code() = 0;
  // Checked before the text is copied, so at least one of the 1024 text bytes stays zero and ends
  // it.
  if (length > TPakietFiskalny::kMaxText) {
    packet_.Code() = 253;
    return false;
  }
  // The whole text area is cleared, since the full packet is sent and would otherwise carry the
  // tail of the previous reply.
  std::memset(packet_.Text(), 0, TPakietFiskalny::kMaxText + 1);
  std::memcpy(packet_.Text(), text, length);
  // Needs the new text in place, because the check byte is computed from the packet itself.
  ComputeCheckByte();
  packet_.KindOrStatus() = kind;

  DropStaleBytes();
  // MSG_NOSIGNAL: a server that went away must give 253, not kill the
  // program with SIGPIPE in the middle of a sale.
  ssize_t sent = send(socket_, packet_.bytes.data(), TPakietFiskalny::kSize, MSG_NOSIGNAL | MSG_DONTWAIT);
  // A partly accepted packet counts as a failure; the remaining bytes are not sent later.
  if (sent != static_cast<ssize_t>(TPakietFiskalny::kSize)) {
    packet_.Code() = 253;
    return false;
  }
  if (!awaitReply) return true;

  SocketChannel channel(socket_);
  if (!ReadFiscalReply(channel, packet_)) {
    // Has to follow the read, because ReadFiscalReply zeroes the packet and would wipe a code set
    // before it.
    packet_.Code() = 253;
    return false;
  }
  // A server may fill every text byte; the text must still end in the packet.
  packet_.bytes[TPakietFiskalny::kSize - 1] = 0;
  if (packet_.KindOrStatus() == 1) ShowError();
  return packet_.KindOrStatus() == 0;
}

std::string TFiskalnaDrukarka::ReplyText() const {
  const char* text = packet_.Text();
  // strnlen keeps the scan inside the packet even if no NUL is found, and CleanField turns line
  // breaks in the reply into blanks.
  return CleanField(std::string(text, strnlen(text, TPakietFiskalny::kMaxText + 1)).c_str());
}

const char* TFiskalnaDrukarka::ErrorText() const {
  // The buffer is shared by all printer objects, so a returned pointer shows the new text after
  // the next call; copy it to keep it.
  static char shared[kErrorTextLength + 1];
  std::string text = FiscalErrorText(ErrorCode(), ReplyText());
  std::memcpy(shared, text.c_str(), text.size() + 1);
  return shared;
}

void TFiskalnaDrukarka::ShowError() {
  if (reporter_) reporter_->ShowPrinterError(ErrorText());
}

bool TFiskalnaDrukarka::Compose(const char* format, ...) {
  CNumbers numbers;
  va_list args;
  va_start(args, format);
  int length = std::vsnprintf(command_.data(), command_.size(), format, args);
  va_end(args);
  // vsnprintf returns the length the full text would need, so a command that was too long is
  // refused rather than sent with its end missing.
  if (length < 0 || static_cast<std::size_t>(length) > TPakietFiskalny::kMaxText) {
    packet_.Code() = 253;
    return false;
  }
  return true;
}

bool TFiskalnaDrukarka::SendComposed() {
  if (!connected_) return false;
  return Exchange(command_.data(), 1, true);
}

template <class Body>
bool TFiskalnaDrukarka::WithOwnConnection(Body body) {
  // A connection that is already open is used, and it is closed at the end like a new one. Whoever
  // needs it afterwards has to call Connect again, which is why the receipt steps do not go
  // through here.
  if (!connected_ && !Connect()) return false;
  bool result = body();
  Disconnect();
  return result;
}

bool TFiskalnaDrukarka::IsOnline() {
  return WithOwnConnection([this] { return Exchange("/ISONLINE", 3, true); });
}

bool TFiskalnaDrukarka::ReadRegisterNumber() {
  // Needs an open connection. The number is kept for the later sequences that carry it, and after
  // a failure the previous one stays.
  if (!Exchange("/KASA_NR", 3, true)) return false;
  registerNumber_ = ReplyText();
  return true;
}

bool TFiskalnaDrukarka::ReadVatRates() {
  // Reset before connecting, so a failed attempt leaves -1 and not the rates of an earlier read.
  rates_.fill(-1.0);
  return WithOwnConnection([this] {
    if (!Exchange("/GET_PTU", 3, true)) return false;
    FiscalParseVatRates(ReplyText(), rates_);
    return true;
  });
}

bool TFiskalnaDrukarka::ShowClock() {
  std::string clock;
  bool ok = WithOwnConnection([&] {
    if (!Exchange("/GET_RTC", 3, true)) return false;
    clock = ReplyText();
    return true;
  });
  // Shown after the exchange is over and the connection closed, so the server is not held while
  // the message is up.
  if (ok && reporter_) reporter_->ShowInformation(FiscalClockText(clock).c_str());
  return ok;
}

bool TFiskalnaDrukarka::QuitServer() { return Exchange("/QUIT", 3, true); }

bool TFiskalnaDrukarka::BeginReceipt() { return Compose("0$h") && SendComposed(); }

bool TFiskalnaDrukarka::ReceiptLine(std::uint16_t number, const char* name, double quantity,
                                    const char* vatLetter, double unitPrice, double amount) {
  return Compose("%d$l%s%c%.2lf%c%s/%.2lf/%.2lf/", number, CleanField(name).c_str(), kCR, Round2(quantity),
                 kCR, CleanField(vatLetter).c_str(), Round2(unitPrice), Round2(amount)) &&
         SendComposed();
}

bool TFiskalnaDrukarka::EndReceipt(bool close, const char* systemNumber, double total) {
  if (!close) return Compose("0$e") && SendComposed();
  int count = 0;
  std::string extra;
  for (int i = 0; i < 3; ++i) {
    // Skipped lines leave no gap: with the first and third set, count is 2 and those two follow
    // each other. The count leads the sequence and must match the lines sent.
    if (!extraSet_[i]) continue;
    ++count;
    extra += extraLines_[i];
    extra += kCR;
  }
  // The cashier is cut to 32 bytes. A total of 12.5 ends the sequence as
  // "12.50/12.50/0.00/12.50/0.00/".
  return Compose("%d;0;1;0;0;0;0;1;0;$y%s%c%.32s%c%s%c%s%.2lf/%.2lf/%.2lf/%.2lf/0.00/", count,
                 registerNumber_.c_str(), kCR, cashier_.c_str(), kCR, CleanField(systemNumber).c_str(), kCR,
                 extra.c_str(), Round2(total), Round2(total), 0.0, Round2(total)) &&
         SendComposed();
}

bool TFiskalnaDrukarka::OpenDrawerNow() { return Compose("1$d") && SendComposed(); }

bool TFiskalnaDrukarka::FeedLines(std::uint8_t count) {
  // Larger counts are lowered to 20, so 30 sends "20#l".
  return Compose("%d#l", count > 20 ? 20 : count) && SendComposed();
}

bool TFiskalnaDrukarka::SendCash(const char* marker, double amount) {
  return WithOwnConnection([&] {
    // Marker "i" and amount 50 begin the sequence with "0#i50.00/", followed by the register
    // number and the cashier.
    if (!Compose("0#%s%.2lf/%s%c%s%c", marker, Round2(amount), registerNumber_.c_str(), kCR, cashier_.c_str(), kCR)) {
      return false;
    }
    // Kept before the paper feed, whose own exchange overwrites the packet; the feed's outcome
    // does not change what the caller gets.
    bool result = SendComposed();
    FeedLines(5);
    return result;
  });
}

bool TFiskalnaDrukarka::CashIn(double amount) { return SendCash("i", amount); }

bool TFiskalnaDrukarka::CashOut(double amount) { return SendCash("d", amount); }

bool TFiskalnaDrukarka::OpenDrawer() {
  return WithOwnConnection([this] { return OpenDrawerNow(); });
}

bool TFiskalnaDrukarka::PrintRegisterState() {
  return WithOwnConnection([this] {
    if (!Compose("0#t%s%c%s%c", registerNumber_.c_str(), kCR, cashier_.c_str(), kCR)) return false;
    bool result = SendComposed();
    FeedLines(5);
    return result;
  });
}

bool TFiskalnaDrukarka::SendShiftReport(const char* prefix) {
  return WithOwnConnection([&] {
    // The prefix is the whole difference between the two shift reports: "0" for the zeroing one,
    // "23" for the reading one.
    if (!Compose("%s#k%s%c%s%c%s%c", prefix, shift_.c_str(), kCR, cashier_.c_str(), kCR,
                 registerNumber_.c_str(), kCR)) {
      return false;
    }
    bool result = SendComposed();
    FeedLines(5);
    return result;
  });
}

bool TFiskalnaDrukarka::PrintShiftReportZeroing() { return SendShiftReport("0"); }

bool TFiskalnaDrukarka::PrintShiftReportReading() { return SendShiftReport("23"); }

std::tm TFiskalnaDrukarka::LocalNow() const {
  std::time_t now = timeSource_();
  std::tm local{};
  localtime_r(&now, &local);
  return local;
}

bool TFiskalnaDrukarka::PrintDailyReport() {
  std::tm now = LocalNow();
  return WithOwnConnection([&] {
    // tm_year counts from 1900 and tm_mon from 0, so 5 March 2024 (124, 2, 5) gives "1;24;3;5#r".
    return Compose("1;%02d;%d;%d#r", now.tm_year % 100, now.tm_mon + 1, now.tm_mday) && SendComposed();
  });
}

bool TFiskalnaDrukarka::PrintPeriodicReport(TPackedDate first, TPackedDate last, std::uint8_t kind) {
  return WithOwnConnection([&] {
    // From 1 January to 31 March 2024 with kind 0, the sequence begins "24;1;1;24;3;31;0#o", then
    // come the register number and the cashier.
    return Compose("%s;%d;%d;%s;%d;%d;%d#o%s\r%s\r", TwoDigitYear(first.year).c_str(), first.month, first.day,
                   TwoDigitYear(last.year).c_str(), last.month, last.day, kind, registerNumber_.c_str(),
                   cashier_.c_str()) &&
           SendComposed();
  });
}

bool TFiskalnaDrukarka::SetClock() {
  std::tm now = LocalNow();
  return WithOwnConnection([&] {
    return Compose("%02d;%d;%d;%d;%d;%d$c", now.tm_year % 100, now.tm_mon + 1, now.tm_mday, now.tm_hour,
                   now.tm_min, now.tm_sec) &&
           SendComposed();
  });
}

bool TFiskalnaDrukarka::CancelTransaction() {
  if (!connected_ && !Connect()) return false;
  if (Compose("0$e%s\r%.17s", registerNumber_.c_str(), cashier_.c_str())) SendComposed();
  // The raw cancel byte goes whatever the sequence gave: it clears a
  // transaction the printer holds for a client that has gone.
  const char cancel[] = {24, 0};
  Exchange(cancel, 2, false);
  Disconnect();
  // True means that a connection was available, not that the printer accepted either the sequence
  // or the cancel byte.
  return true;
}

bool TFiskalnaDrukarka::CommandP() {
  // Here and in CommandQ the cashier comes before the register number, the reverse of the cash and
  // state sequences. Both need an open connection.
  return Compose("0#p%s%c%s%c", cashier_.c_str(), kCR, registerNumber_.c_str(), kCR) && SendComposed();
}

bool TFiskalnaDrukarka::CommandQ() {
  return Compose("0#q%s%c%s%c", cashier_.c_str(), kCR, registerNumber_.c_str(), kCR) && SendComposed();
}

void TFiskalnaDrukarka::SetCashier(const char* cashier) { cashier_ = CleanField(cashier); }

void TFiskalnaDrukarka::SetShift(const char* shift) { shift_ = CleanField(shift); }

void TFiskalnaDrukarka::SetHeaderLines(const char* line1, const char* line2, const char* line3) {
  const char* lines[3] = {line1, line2, line3};
  for (int i = 0; i < 3; ++i) {
    // A null or empty line keeps what an earlier call stored at that place.
    if (!lines[i] || !*lines[i]) continue;
    std::string line = CleanField(lines[i]);
    RecodeForPrinter(line.data());
    // The cut may follow the recoding because that maps byte to byte, so 40 bytes are 40
    // characters either way.
    if (line.size() > kExtraLineLength) line.resize(kExtraLineLength);
    extraLines_[i] = line;
    extraSet_[i] = true;
  }
}

void TFiskalnaDrukarka::GetVatRates(double& a, double& b, double& c, double& d, double& e, double& f,
                                    double& g) const {
  // The values are in the order of the printer's reply, and stay -1 where no rate has been read.
  a = rates_[0];
  b = rates_[1];
  c = rates_[2];
  d = rates_[3];
  e = rates_[4];
  f = rates_[5];
  g = rates_[6];
}
