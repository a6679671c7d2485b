#include "tests/support/fiscal_standin_fixture.h"

#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>

extern char** environ;

namespace {

// Reads a JSON string starting at text[pos] == '"'; decodes "\u00NN" to the
// byte NN, as the journal writes every byte.
std::string ReadString(const std::string& text, std::size_t& pos) {
  std::string out;
  for (++pos; pos < text.size() && text[pos] != '"'; ++pos) {
    if (text[pos] != '\\') {
      out += text[pos];
      continue;
    }
    if (pos + 1 >= text.size()) break;
    char next = text[++pos];
    if (next == 'r') {
      out += '\r';
    } else if (next == 'n') {
      out += '\n';
    } else if (next == 'u') {
      if (pos + 5 > text.size()) break;
      out += static_cast<char>(std::strtol(text.substr(pos + 1, 4).c_str(), nullptr, 16));
      pos += 4;
    } else {
      out += next;
    }
  }
  ++pos;
  return out;
}

// Skips a number, literal, array or object and gives its text.
std::string ReadRaw(const std::string& text, std::size_t& pos) {
  std::size_t start = pos;
  int depth = 0;
  while (pos < text.size()) {
    char c = text[pos];
    if (c == '"') {
      ReadString(text, pos);
      continue;
    }
    if (c == '[' || c == '{') ++depth;
    if (c == ']' || c == '}') {
      if (depth == 0) break;
      --depth;
    }
    if (c == ',' && depth == 0) break;
    ++pos;
  }
  return text.substr(start, pos - start);
}

JournalLine ParseLine(const std::string& text) {
  JournalLine line;
  std::size_t pos = 1;
  while (pos < text.size() && text[pos] == '"') {
    std::string key = ReadString(text, pos);
    ++pos;  // ':'
    line[key] = text[pos] == '"' ? ReadString(text, pos) : ReadRaw(text, pos);
    if (pos < text.size() && text[pos] == ',') ++pos;
  }
  return line;
}

}  // namespace

double Seconds() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

std::time_t January2005() {
  std::tm when{};
  when.tm_year = 105;
  when.tm_mon = 0;
  when.tm_mday = 31;
  when.tm_hour = 12;
  when.tm_isdst = -1;
  return std::mktime(&when);
}

int ConnectRaw(const std::string& path) {
  int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
  if (fd < 0 || connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    if (fd >= 0) close(fd);
    return -1;
  }
  return fd;
}

bool SendBytes(int fd, const std::string& bytes) {
  return send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(bytes.size());
}

bool SendRaw(int fd, int kind, const std::string& text) {
  std::string packet(1027, '\0');
  unsigned char check = 255;
  for (unsigned char c : text) check ^= c;
  packet[0] = static_cast<char>(kind);
  packet[1] = static_cast<char>(check);
  packet.replace(3, text.size(), text);
  return SendBytes(fd, packet);
}

RawReply ReadRawReply(int fd) {
  std::string reply;
  double deadline = Seconds() + 5;
  while (reply.size() < 1027 && Seconds() < deadline) {
    pollfd wanted{fd, POLLIN, 0};
    if (poll(&wanted, 1, 100) <= 0) continue;
    char buffer[1027];
    ssize_t got = recv(fd, buffer, 1027 - reply.size(), 0);
    if (got <= 0) break;
    reply.append(buffer, static_cast<std::size_t>(got));
  }
  if (reply.size() < 1027) return RawReply{};
  return RawReply{static_cast<unsigned char>(reply[0]), static_cast<unsigned char>(reply[2]),
                  std::string(reply.c_str() + 3)};
}

StandIn::StandIn() {
  char dir[] = "/tmp/krx-fiscal-XXXXXX";
  if (mkdtemp(dir)) dir_ = dir;
  socket_ = dir_ + "/posnet/thermal.socket";
  journal_ = dir_ + "/journal.jsonl";
}

StandIn::~StandIn() {
  Stop();
  std::error_code ignored;
  std::filesystem::remove_all(dir_, ignored);
}

bool StandIn::Start(const std::string& rules, const std::vector<std::string>& options, bool asNobody) {
  std::vector<std::string> args;
  if (asNobody) {
    if (chown(dir_.c_str(), 65534, 65534) != 0) return false;
    args = {"/usr/bin/setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"};
  }
  args.insert(args.end(), {KRX_FISCAL_STANDIN, "--socket", socket_, "--journal", journal_});
  if (!rules.empty()) {
    std::string path = dir_ + "/rules";
    std::ofstream(path) << rules;
    args.insert(args.end(), {"--rules", path});
  }
  args.insert(args.end(), options.begin(), options.end());
  std::vector<char*> argv;
  for (std::string& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);

  int out[2];
  if (pipe(out) != 0) return false;
  pid_t parent = getpid();
  pid_ = fork();
  if (pid_ == 0) {
    // A test that dies (say, of the SIGPIPE it guards against) must not
    // leave its server running on the shared machine.
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    if (getppid() != parent) _exit(127);
    dup2(out[1], 1);
    close(out[0]);
    close(out[1]);
    execv(argv[0], argv.data());
    _exit(127);
  }
  close(out[1]);
  if (pid_ < 0) {
    close(out[0]);
    return false;
  }
  std::string said;
  double deadline = Seconds() + 5;
  while (said.find("ready\n") == std::string::npos && Seconds() < deadline) {
    pollfd wanted{out[0], POLLIN, 0};
    if (poll(&wanted, 1, 100) <= 0) continue;
    char buffer[64];
    ssize_t got = read(out[0], buffer, sizeof buffer);
    if (got <= 0) break;
    said.append(buffer, static_cast<std::size_t>(got));
  }
  close(out[0]);
  return said.find("ready\n") != std::string::npos;
}

bool StandIn::Reload(const std::string& rules) {
  std::size_t before = Events("rules").size();
  std::ofstream(dir_ + "/rules") << rules;
  if (pid_ <= 0 || kill(pid_, SIGHUP) != 0) return false;
  // Generous: it ends as soon as the journal is balanced, and a loaded
  // machine (the sanitizer tree beside the e2e tests) can be slow to
  // schedule the server.
  double deadline = Seconds() + 10;
  while (Seconds() < deadline) {
    if (Events("rules").size() > before) return true;
    usleep(5000);
  }
  return false;
}

bool StandIn::LeaveStaleSocket() {
  std::string program = KRX_FISCAL_STANDIN;
  pid_t pid = -1;
  std::vector<std::string> args = {program, "--stale", "--socket", socket_};
  std::vector<char*> argv;
  for (std::string& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);
  if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return false;
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

void StandIn::Stop() {
  if (pid_ <= 0) return;
  Settle();
  kill(pid_, SIGTERM);
  int status = 0;
  waitpid(pid_, &status, 0);
  pid_ = -1;
}

int StandIn::WaitExit() {
  if (pid_ <= 0) return -1;
  int status = 0;
  waitpid(pid_, &status, 0);
  pid_ = -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::vector<JournalLine> StandIn::Journal() const {
  std::vector<JournalLine> lines;
  std::ifstream in(journal_);
  std::string text;
  // A line without its newline is still being written: the server may be
  // halfway through it while a test reads, so it waits for the next read.
  while (std::getline(in, text) && !in.eof()) lines.push_back(ParseLine(text));
  return lines;
}

void StandIn::Settle() const {
  // A connect completes before the server accepts it, so a balanced journal
  // is trusted only once it has stayed unchanged for a moment: long enough
  // for a server that a loaded machine schedules late to accept the last
  // connection (30 ms was seen to be too short).
  // Generous: it ends as soon as the journal is balanced, and a loaded
  // machine (the sanitizer tree beside the e2e tests) can be slow to
  // schedule the server.
  double deadline = Seconds() + 10;
  std::size_t seen = 0;
  double quietSince = Seconds();
  while (Seconds() < deadline) {
    std::vector<JournalLine> lines = Journal();
    int open = 0;
    for (JournalLine& line : lines) open += line["ev"] == "open" ? 1 : line["ev"] == "close" ? -1 : 0;
    if (lines.size() != seen) {
      seen = lines.size();
      quietSince = Seconds();
    } else if (open == 0 && Seconds() - quietSince >= 0.2) {
      return;
    }
    usleep(5000);
  }
}

std::vector<std::string> StandIn::Requests(bool settle) const {
  if (settle) Settle();
  std::vector<std::string> texts;
  for (JournalLine& line : Journal()) {
    if (line["ev"] == "request") texts.push_back(line["text"]);
  }
  return texts;
}

std::vector<JournalLine> StandIn::Events(const std::string& event) const {
  Settle();
  std::vector<JournalLine> found;
  for (JournalLine& line : Journal()) {
    if (line["ev"] == event) found.push_back(line);
  }
  return found;
}
