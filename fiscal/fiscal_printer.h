#pragma once
// TFiskalnaDrukarka: the driver of the fiscal printer behind the local
// printer server. Every command opens (or finds) a connection to the
// server's Unix socket, exchanges one packet per sequence and says goodbye;
// nothing is ever sent twice by the driver itself, since the printer may
// have printed a receipt whose reply was lost.

#include <array>
#include <cstdint>
#include <ctime>
#include <string>

#include "fiscal/fiscal_packet.h"
#include "tesselkit/packed_date.h"

inline constexpr const char* kFiscalSocketPath = "/tmp/posnet/thermal.socket";

// What the driver shows the user goes through this, so the driver stays free
// of the screen; the program's frame implements it with its dialogs. Texts
// are in code page 852 with the message box's "^c"/"^n" marks; converting
// them for display is the implementer's job.
class TFiscalReporter {
 public:
  virtual ~TFiscalReporter() = default;
  // The modal " Błąd drukarki fiskalnej " window holding `errorText`.
  virtual void ShowPrinterError(const char* errorText) = 0;
  // An information box with OK.
  virtual void ShowInformation(const char* text) = 0;
};

class TFiskalnaDrukarka {
 public:
  // `reporter` may be null (no window is shown) and must outlive the driver.
  explicit TFiskalnaDrukarka(std::string socketPath = kFiscalSocketPath,
                             TFiscalReporter* reporter = nullptr);
  ~TFiskalnaDrukarka();
  TFiskalnaDrukarka(const TFiskalnaDrukarka&) = delete;
  TFiskalnaDrukarka& operator=(const TFiskalnaDrukarka&) = delete;

  // Transport. Connect fails while connected (leaving that connection
  // alone), when no server listens, and when the peer runs under an account
  // that could not have started the printer server (see Connect).
  bool Connect();
  void Disconnect();
  bool IsConnected() const { return connected_; }
  // Sends `text` as one packet of `kind` and, with `awaitReply`, reads the
  // reply: true when sent and (if awaited) the status is 0. A status of 1
  // shows the error window first. Communication failures set code 253.
  bool Exchange(const char* text, std::uint8_t kind, bool awaitReply);
  void ComputeCheckByte();
  // The reply's text with every byte below 32 and 127 made a blank, so a
  // server cannot put terminal controls on the screen or split a field.
  std::string ReplyText() const;
  std::uint8_t ErrorCode() const { return packet_.bytes[2]; }
  // The message for the current error code, in code page 852, in one shared
  // buffer overwritten by the next call.
  const char* ErrorText() const;
  void ShowError();

  // Server commands.
  bool IsOnline();
  bool ReadRegisterNumber();
  bool ReadVatRates();
  bool ShowClock();
  bool QuitServer();

  // Receipt sequences, on a connection the caller opened and keeps open.
  bool BeginReceipt();
  // `name` is already in the printer's code page (RecodeForPrinter).
  bool ReceiptLine(std::uint16_t number, const char* name, double quantity, const char* vatLetter,
                   double unitPrice, double amount);
  bool EndReceipt(bool close, const char* systemNumber, double total);
  bool OpenDrawerNow();
  bool FeedLines(std::uint8_t count);

  // Cash, drawer and report sequences, each on its own connection.
  bool CashIn(double amount);
  bool CashOut(double amount);
  bool OpenDrawer();
  bool PrintRegisterState();
  bool PrintShiftReportZeroing();
  bool PrintShiftReportReading();
  bool PrintDailyReport();
  bool PrintPeriodicReport(TPackedDate first, TPackedDate last, std::uint8_t kind);
  bool SetClock();
  bool CancelTransaction();
  // On a connection the caller opened and keeps open.
  bool CommandP();
  bool CommandQ();

  // Local settings; the driver keeps its own copies. Control bytes become
  // blanks, since a CR would split the printer's fields.
  void SetCashier(const char* cashier);
  void SetShift(const char* shift);
  // Each non-empty line is recoded to the printer's code page and stored cut
  // to 40 characters; an empty (or null) one leaves its line as it was.
  void SetHeaderLines(const char* line1, const char* line2, const char* line3);
  void GetVatRates(double& a, double& b, double& c, double& d, double& e, double& f, double& g) const;

  const std::string& RegisterNumber() const { return registerNumber_; }

  // The local clock the dated sequences read; tests replace it.
  using TimeSource = std::time_t (*)();
  void SetTimeSource(TimeSource source) { timeSource_ = source; }

 private:
  // Composes a sequence in the command buffer; false (code 253, nothing
  // sent) when it would not fit the packet.
  bool Compose(const char* format, ...) __attribute__((format(printf, 2, 3)));
  bool SendComposed();
  // Connects unless connected, runs `body`, disconnects whatever it gave;
  // false without sending anything when the connect fails.
  template <class Body>
  bool WithOwnConnection(Body body);
  bool SendCash(const char* marker, double amount);
  bool SendShiftReport(const char* prefix);
  std::tm LocalNow() const;
  void DropStaleBytes();

  bool connected_ = false;
  int socket_ = -1;
  std::array<char, 4096> command_{};
  std::string registerNumber_ = "1";
  std::string cashier_ = "Kasjer1";
  std::string shift_ = "zmiana1";
  std::array<std::string, 3> extraLines_;
  std::array<bool, 3> extraSet_{};
  std::array<double, 7> rates_;
  TPakietFiskalny packet_{};
  std::string socketPath_;
  TFiscalReporter* reporter_;
  TimeSource timeSource_;
};

// Recodes, in place, the 18 Polish letters from code page 852 to the
// printer's Mazovia code page in one pass; every other byte stays.
void RecodeForPrinter(char* text);

// The message for error `code` (253 alone, 254 followed by the server's
// text), code page 852, cut at 83 characters.
std::string FiscalErrorText(int code, const std::string& serverText);

// Reads "%lf %lf %lf %lf %lf %lf %lf " from a "/GET_PTU" answer into the
// rates A-G; every rate is -1.0 first, so those not supplied stay -1.0.
void FiscalParseVatRates(const std::string& text, std::array<double, 7>& rates);

// The information box text of the printer's VAT letters A-G: "ZW" for 100,
// "brak" for 101, else the whole percentage.
std::string FiscalVatRatesText(const std::array<double, 7>& rates);

// The box of the printer's clock, with at most 63 characters of its text.
std::string FiscalClockText(const std::string& clock);
