/*
 * Serves many Unix-socket clients from one thread: a poll loop reads fixed-size packets, puts each
 * valid one through the fault rules and lets the printer or a small command table produce the
 * reply. Replies are not sent at once but queued per connection with a due time, which is how
 * delays, pieces and cut-off answers are made. A printer sequence blocked by another connection's
 * transaction is parked in its connection and retried on later passes. Dropping a connection only
 * closes and marks it; the loop erases the entry at the end of the pass, so references held
 * further up the call chain stay valid.
 */
#include "server.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <deque>
#include <map>
#include <memory>
#include <optional>

#include "journal.h"
#include "packet.h"
#include "paper.h"
#include "printer.h"
#include "rules.h"

namespace standin {

namespace {

// A request from another connection waits this long for the printer's
// transaction to end before it is refused with code 21.
constexpr double kTransactionWait = 5.0;

// Written by the signal handler and polled by the loop, so a signal is acted on between requests
// and not in the middle of one. It must be created before the handlers are installed.
int signalPipe[2] = {-1, -1};

// Restricted to write, which may be called in a handler. errno is put back because the signal can
// land between a failed call and the code that examines its errno.
void OnSignal(int signal) {
  int saved = errno;
  unsigned char byte = static_cast<unsigned char>(signal);
  [[maybe_unused]] ssize_t written = write(signalPipe[1], &byte, 1);
  errno = saved;
}

// Monotonic seconds, so setting the system clock neither delays nor hastens due times and
// deadlines. The values compare only with each other.
double Now() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

// The result is false in every case, so a check can report and refuse in one return statement.
bool Fail(const char* what, const std::string& path) {
  std::fprintf(stderr, "fiscal-standin: %s: %s\n", what, path.c_str());
  return false;
}

// The socket's directory must be ours alone: anyone who could replace the
// socket in it could pose as this server.
bool PrepareDirectory(const std::string& socketPath) {
  std::size_t slash = socketPath.rfind('/');
  // "/tmp/posnet/thermal.socket" gives "/tmp/posnet", "/a.socket" gives "/" and a bare "a.socket"
  // gives ".".
  std::string dir = slash == std::string::npos ? "." : slash == 0 ? "/" : socketPath.substr(0, slash);
  struct stat st {};
  if (lstat(dir.c_str(), &st) != 0) {
    // Just the last path component is created; a missing parent makes mkdir fail. The second lstat
    // fills `st` for the checks below, which a newly made directory has to pass too.
    if (errno != ENOENT || mkdir(dir.c_str(), 0700) != 0 || lstat(dir.c_str(), &st) != 0) {
      return Fail("cannot create the socket directory", dir);
    }
  }
  if (S_ISLNK(st.st_mode)) return Fail("the socket directory is a symbolic link", dir);
  if (!S_ISDIR(st.st_mode)) return Fail("not a directory", dir);
  if (st.st_uid != geteuid()) return Fail("the socket directory belongs to another user", dir);
  if (st.st_mode & S_IWOTH) return Fail("the socket directory is writable by others", dir);
  return true;
}

bool FillAddress(const std::string& path, sockaddr_un& address) {
  std::memset(&address, 0, sizeof address);
  address.sun_family = AF_UNIX;
  // A path as long as the array is refused as well, which leaves at least one of the zeroed bytes
  // as terminator.
  if (path.size() >= sizeof address.sun_path) return false;
  std::memcpy(address.sun_path, path.data(), path.size());
  return true;
}

// An old socket file goes only when nothing answers on it; a live server's
// socket and anything that is not a socket stay untouched.
bool RemoveOldSocket(const std::string& path, const sockaddr_un& address) {
  struct stat st {};
  if (lstat(path.c_str(), &st) != 0) return errno == ENOENT || Fail("cannot examine", path);
  if (!S_ISSOCK(st.st_mode)) return Fail("exists and is not a socket", path);
  int probe = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (probe < 0) return Fail("cannot create a socket", path);
  int rc = connect(probe, reinterpret_cast<const sockaddr*>(&address), sizeof address);
  // Kept before close, which may overwrite errno.
  int error = errno;
  close(probe);
  if (rc == 0) return Fail("another server listens on", path);
  // A refused connection means the file is there but no process listens on it. Other errors leave
  // that open, so the file stays.
  if (error != ECONNREFUSED) return Fail("cannot probe the old socket", path);
  if (unlink(path.c_str()) != 0) return Fail("cannot remove the old socket", path);
  return true;
}

// One piece of a reply, held back until the monotonic time `at`. With `closeAfter` the connection
// ends once the piece is out, even if `bytes` is empty.
struct Output {
  double at = 0;
  std::string bytes;
  bool closeAfter = false;
};

// An `fd` of -1 marks a dropped connection whose entry has not been erased yet; code that walks
// the map has to allow for it.
struct Connection {
  int fd = -1;
  int id = 0;
  std::string input;           // request bytes not yet a whole packet
  std::deque<Output> pending;  // scheduled reply pieces, in order
  std::string writing;         // due bytes the socket has not taken yet
  bool closing = false;        // close once `writing` is out
  long requests = 0;
  long bytesIn = 0;
  // A printer sequence waiting for another connection's transaction.
  std::optional<Request> waiting;
  // The action matched when the request arrived. Matching again on the retry would count the same
  // request twice in the rules' nth and times conditions.
  std::optional<Action> waitingAction;
  double waitUntil = 0;
};

class Server {
 public:
  Server(const Options& options, Journal& journal, Paper& paper)
      : options_(options), journal_(journal), printer_(journal, paper, options.registerNumber, options.rates) {}

  bool LoadRules();
  int Loop(int listenFd);

 private:
  void Accept(int listenFd);
  void ReadFrom(Connection& conn);
  void ProcessInput(Connection& conn);
  void Handle(Connection& conn, const Request& request);
  void Carry(Connection& conn, const Request& request, const Action& action);
  Reply ServerCommand(const std::string& text);
  void Deliver(Connection& conn, const Reply& reply, const Action& action);
  void Schedule(Connection& conn, double at, std::string bytes, bool closeAfter);
  void ResumeWaiting();
  void Flush(Connection& conn, double now);
  void Drop(Connection& conn, const char* why);
  int NextTimeout(double now) const;

  const Options& options_;
  Journal& journal_;
  Printer printer_;
  RuleSet rules_;
  // Ids count upwards, whereas the system reuses descriptor numbers, so an id cannot come to mean
  // a later client.
  std::map<int, std::unique_ptr<Connection>> connections_;  // by id
  int nextId_ = 1;
  bool quitting_ = false;
  int quitConnection_ = 0;
};

// A false result stops the start-up, but on SIGHUP the loop ignores it and goes on with the rules
// it had.
bool Server::LoadRules() {
  if (options_.rulesPath.empty()) return true;
  std::string error;
  bool ok = rules_.Load(options_.rulesPath, error);
  Line line("rules");
  line.Text("file", options_.rulesPath).Bool("ok", ok);
  if (!ok) {
    line.Text("error", error);
    std::fprintf(stderr, "fiscal-standin: rules %s: %s\n", options_.rulesPath.c_str(), error.c_str());
  }
  journal_.Write(line);
  return ok;
}

void Server::Accept(int listenFd) {
  // Takes all queued clients in one go. The listening socket is non-blocking, so an empty queue
  // ends the loop with an error instead of stalling the server.
  while (true) {
    int fd = accept4(listenFd, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
    if (fd < 0) return;
    auto conn = std::make_unique<Connection>();
    conn->fd = fd;
    conn->id = nextId_++;
    ucred peer{};
    socklen_t size = sizeof peer;
    getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &size);
    journal_.Write(Line("open").Int("conn", conn->id).Int("pid", peer.pid).Int("uid", peer.uid));
    connections_[conn->id] = std::move(conn);
  }
}

// Calling it again on a dropped connection does nothing. Replies still queued are lost. The
// "partial" count can include whole packets if they were held up behind a waiting request.
void Server::Drop(Connection& conn, const char* why) {
  if (conn.fd < 0) return;
  if (!conn.input.empty()) {
    journal_.Write(Line("partial").Int("conn", conn.id).Int("bytes", static_cast<long>(conn.input.size())));
  }
  close(conn.fd);
  conn.fd = -1;
  printer_.ConnectionGone(conn.id);
  journal_.Write(Line("close")
                     .Int("conn", conn.id)
                     .Text("why", why)
                     .Int("requests", conn.requests)
                     .Int("bytes", conn.bytesIn));
}

void Server::ReadFrom(Connection& conn) {
  char buffer[4096];
  // Handling the input can drop the connection, hence the test of `fd` on every round.
  while (conn.fd >= 0) {
    ssize_t got = recv(conn.fd, buffer, sizeof buffer, 0);
    if (got > 0) {
      conn.input.append(buffer, static_cast<std::size_t>(got));
      conn.bytesIn += got;
      ProcessInput(conn);
      continue;
    }
    // Returning on an interruption loses nothing, as poll reports the unread bytes again.
    if (got < 0 && (errno == EAGAIN || errno == EINTR)) return;
    Drop(conn, got == 0 ? "peer closed" : "read error");
  }
}

void Server::ProcessInput(Connection& conn) {
  // Stops behind a waiting request so that one client's requests keep their order; ResumeWaiting
  // calls in again for the rest. With two and a half packets buffered, two are handled and the
  // half stays in `input`.
  while (conn.fd >= 0 && !conn.waiting && conn.input.size() >= kPacketSize && !quitting_) {
    Packet packet;
    std::memcpy(packet.data(), conn.input.data(), kPacketSize);
    conn.input.erase(0, kPacketSize);
    Handle(conn, DecodeRequest(packet));
  }
}

void Server::Handle(Connection& conn, const Request& request) {
  ++conn.requests;
  journal_.Write(Line("request")
                     .Int("conn", conn.id)
                     .Int("kind", request.kind)
                     .Text("text", request.text)
                     .Bool("check", request.checkOk));
  Action normal;
  // Malformed packets are answered before the rules are consulted, so they use up no nth or times
  // count. "/DISCON" below also precedes the rules, and no rule can hold it up.
  if (!request.checkOk) return Deliver(conn, Reply{1, 2, ""}, normal);
  if (!request.terminated) return Deliver(conn, Reply{1, 3, ""}, normal);
  if (request.kind < 1 || request.kind > 3) return Deliver(conn, Reply{1, 4, ""}, normal);
  if (request.kind == 3 && request.text == "/DISCON") return Drop(conn, "/DISCON");

  const Action* rule = rules_.Match(request.kind, request.text);
  // A copy, because the action may be parked with the request while SIGHUP replaces the rules that
  // the pointer leads into.
  Action action = rule ? *rule : normal;
  if (rule) journal_.Write(Line("rule").Int("conn", conn.id).Text("rule", rule->source));
  if (action.mode == Action::Mode::Reset) return Drop(conn, "reset");
  // Kind 2 is never answered. A rule can decide whether the printer gets the text or the
  // connection is reset, but a fixed answer has no effect here.
  if (request.kind == 2) {
    if (action.Acts()) printer_.Raw(conn.id, request.text);
    return;
  }
  if (action.mode == Action::Mode::Silent) return;
  if (action.mode == Action::Mode::Fixed) {
    // The action goes along, so its delay, pieces and extra bytes apply to a fixed answer too.
    // Being handled before the wait test, it does not depend on another connection's transaction.
    return Deliver(conn, Reply{action.status, action.code, action.text}, action);
  }
  if (request.kind == 1 && printer_.MustWait(conn.id, request.text)) {
    conn.waiting = request;
    conn.waitingAction = action;
    conn.waitUntil = Now() + kTransactionWait;
    return;
  }
  Carry(conn, request, action);
}

void Server::Carry(Connection& conn, const Request& request, const Action& action) {
  Reply reply = request.kind == 1 ? printer_.Sequence(conn.id, request.text) : ServerCommand(request.text);
  // The flag stops further packets from being processed, while the loop runs on until this
  // connection's reply is out or the connection is gone.
  if (request.kind == 3 && request.text == "/QUIT") {
    quitting_ = true;
    quitConnection_ = conn.id;
  }
  Deliver(conn, reply, action);
}

Reply Server::ServerCommand(const std::string& text) {
  if (text == "/ISONLINE" || text == "/QUIT") return Reply{0, 0, ""};
  if (text == "/KASA_NR") return Reply{0, 0, printer_.RegisterNumber()};
  if (text == "/GET_PTU") return Reply{0, 0, printer_.RatesText()};
  if (text == "/GET_RTC") return Reply{0, 0, printer_.ClockText()};
  return Reply{1, 254, "unknown command"};
}

void Server::Schedule(Connection& conn, double at, std::string bytes, bool closeAfter) {
  // Due times never decrease within a queue, so Flush need only look at the front. If the last
  // piece is due at 12.0, a reply scheduled for 10.5 moves to 12.0 and cannot overtake it.
  if (!conn.pending.empty()) at = std::max(at, conn.pending.back().at);
  conn.pending.push_back(Output{at, std::move(bytes), closeAfter});
}

void Server::Deliver(Connection& conn, const Reply& reply, const Action& action) {
  using Mode = Action::Mode;
  const char* how = action.mode == Mode::LoseReply         ? "lost"
                    : action.mode == Mode::StatusThenClose ? "status-then-close"
                    : action.mode == Mode::StatusThenStall ? "status-then-stall"
                    : action.mode == Mode::Partial         ? "partial"
                                                           : "whole";
  journal_.Write(Line("reply")
                     .Int("conn", conn.id)
                     .Int("status", reply.status)
                     .Int("code", reply.code)
                     .Text("text", reply.text)
                     .Text("delivery", how));
  // The journal entry above is written all the same, so it shows the reply the client never got.
  if (action.mode == Mode::LoseReply) return;
  Packet packet = EncodeReply(reply);
  std::string bytes(reinterpret_cast<const char*>(packet.data()), packet.size());
  double start = Now() + action.slow;
  switch (action.mode) {
    case Mode::StatusThenClose:
    case Mode::StatusThenStall:
      return Schedule(conn, start, bytes.substr(0, 1), action.mode == Mode::StatusThenClose);
    case Mode::Partial:
      // substr stops at the packet's end, so a larger `partialBytes` sends the whole packet. Zero
      // bytes with `partialClose` closes without sending anything.
      return Schedule(conn, start, bytes.substr(0, action.partialBytes), action.partialClose);
    default:
      break;
  }
  if (action.chunks > 0) {
    // The status goes first, then the rest in pieces; the first piece follows
    // the status at once, the others `chunkGap` apart.
    Schedule(conn, start, bytes.substr(0, 1), false);
    std::size_t rest = bytes.size() - 1;
    // Rounded up so that the pieces cover all the bytes. With 5 remaining bytes and 4 chunks a
    // piece has 2 bytes: the pieces are 2, 2 and 1, and the fourth would start past the end, which
    // the break below catches.
    std::size_t piece = (rest + action.chunks - 1) / action.chunks;
    for (int i = 0; i < action.chunks; ++i) {
      std::size_t from = 1 + i * piece;
      if (from >= bytes.size()) break;
      Schedule(conn, start + i * action.chunkGap, bytes.substr(from, piece), false);
    }
  } else {
    Schedule(conn, start, bytes, false);
  }
  // Asks for the start time, but Schedule moves it back to that of the last piece, so the extra
  // bytes follow the complete reply.
  if (action.extra > 0) Schedule(conn, start, std::string(action.extra, '\x55'), false);
}

void Server::ResumeWaiting() {
  bool progress = true;
  // Carrying out one request can end a transaction and free a connection this pass has already
  // skipped, so passes repeat until one changes nothing.
  while (progress) {
    progress = false;
    for (auto& [id, conn] : connections_) {
      if (conn->fd < 0 || !conn->waiting) continue;
      // Expiry is tested first: a request past its deadline is refused even if the printer has
      // just become free.
      bool expired = Now() >= conn->waitUntil;
      if (!expired && printer_.MustWait(id, conn->waiting->text)) continue;
      Request request = *conn->waiting;
      Action action = *conn->waitingAction;
      // Cleared before going on, since ProcessInput handles nothing while a request is waiting.
      // That call then takes up the packets that arrived meanwhile.
      conn->waiting.reset();
      conn->waitingAction.reset();
      if (expired) {
        // The default action sends the refusal whole and at once, without the effects of the rule
        // that matched the request.
        Deliver(*conn, Reply{1, 21, ""}, Action{});
      } else {
        Carry(*conn, request, action);
      }
      ProcessInput(*conn);
      progress = true;
    }
  }
}

void Server::Flush(Connection& conn, double now) {
  while (!conn.pending.empty() && conn.pending.front().at <= now) {
    conn.writing += conn.pending.front().bytes;
    conn.closing = conn.closing || conn.pending.front().closeAfter;
    conn.pending.pop_front();
  }
  while (conn.fd >= 0 && !conn.writing.empty()) {
    ssize_t sent = send(conn.fd, conn.writing.data(), conn.writing.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
    if (sent < 0) {
      // The unsent rest stays in `writing`, for which the loop asks poll to report when the socket
      // takes more.
      if (errno == EAGAIN || errno == EINTR) return;
      return Drop(conn, "write error");
    }
    conn.writing.erase(0, static_cast<std::size_t>(sent));
  }
  if (conn.closing && conn.writing.empty()) Drop(conn, "closed by rule");
}

int Server::NextTimeout(double now) const {
  double next = now + 1.0;
  for (const auto& [id, conn] : connections_) {
    if (!conn->pending.empty()) next = std::min(next, conn->pending.front().at);
    if (conn->waiting) next = std::min(next, conn->waitUntil);
  }
  double ms = (next - now) * 1000.0;
  // Rounded up so that poll does not wake just before the due time and spin: 250.4 ms becomes 251.
  // With nothing due sooner the wait is about a second.
  return ms <= 0 ? 0 : static_cast<int>(ms) + 1;
}

int Server::Loop(int listenFd) {
  while (true) {
    std::vector<pollfd> fds;
    std::vector<int> ids;
    fds.push_back(pollfd{signalPipe[0], POLLIN, 0});
    fds.push_back(pollfd{listenFd, POLLIN, 0});
    for (auto& [id, conn] : connections_) {
      short events = POLLIN;
      if (!conn->writing.empty()) events |= POLLOUT;
      fds.push_back(pollfd{conn->fd, events, 0});
      ids.push_back(id);
    }
    // After an interruption all `revents` are still zero, so the pass finds no input; the signal's
    // byte is picked up by the next poll.
    if (poll(fds.data(), fds.size(), NextTimeout(Now())) < 0 && errno != EINTR) return 1;

    if (fds[0].revents & POLLIN) {
      unsigned char signals[16];
      ssize_t count = read(signalPipe[0], signals, sizeof signals);
      for (ssize_t i = 0; i < count; ++i) {
        if (signals[i] == SIGHUP) {
          LoadRules();
        } else {
          journal_.Write(Line("stop").Text("why", "signal"));
          // Stops at once, leaving queued replies unsent, unlike "/QUIT".
          return 0;
        }
      }
    }
    if (fds[1].revents & POLLIN) Accept(listenFd);
    for (std::size_t i = 0; i < ids.size(); ++i) {
      auto found = connections_.find(ids[i]);
      // The first two slots are the signal pipe and the listener, hence the offset. Hang-ups and
      // writable sockets lead here too; with nothing to read, ReadFrom just returns.
      if (found != connections_.end() && fds[i + 2].revents) ReadFrom(*found->second);
    }
    ResumeWaiting();
    // Taken after the requests are handled, so replies without a delay are already due and go out
    // in this pass.
    double now = Now();
    for (auto& [id, conn] : connections_) Flush(*conn, now);

    if (quitting_) {
      auto found = connections_.find(quitConnection_);
      bool out = found == connections_.end() || found->second->fd < 0 ||
                 (found->second->pending.empty() && found->second->writing.empty());
      if (out) {
        journal_.Write(Line("stop").Text("why", "/QUIT"));
        return 0;
      }
    }
    std::erase_if(connections_, [](const auto& entry) { return entry.second->fd < 0; });
  }
}

}  // namespace

int RunServer(const Options& options) {
  sockaddr_un address{};
  if (!FillAddress(options.socketPath, address)) {
    Fail("socket path too long", options.socketPath);
    return 1;
  }
  if (!PrepareDirectory(options.socketPath) || !RemoveOldSocket(options.socketPath, address)) return 1;

  int listenFd = socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (listenFd < 0 || bind(listenFd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
    Fail("cannot bind", options.socketPath);
    return 1;
  }
  // Leaves a bound socket file with no listener behind, the very state that RemoveOldSocket
  // recognises as an old socket.
  if (options.stale) {
    close(listenFd);
    return 0;
  }
  // Reaching the socket is governed by its directory; the socket itself is
  // open to whoever may enter it.
  chmod(options.socketPath.c_str(), 0666);
  if (listen(listenFd, 64) != 0) {
    Fail("cannot listen", options.socketPath);
    unlink(options.socketPath.c_str());
    return 1;
  }

  Journal journal;
  Paper paper;
  if (!journal.Open(options.journalPath) || (!options.paperPath.empty() && !paper.Open(options.paperPath))) {
    Fail("cannot open the journal or the paper roll", options.journalPath);
    unlink(options.socketPath.c_str());
    return 1;
  }
  Server server(options, journal, paper);
  // The rules have to parse before the server starts. Both pipe ends are non-blocking, so a full
  // pipe cannot hang the handler.
  if (!server.LoadRules() || pipe2(signalPipe, O_CLOEXEC | O_NONBLOCK) != 0) {
    unlink(options.socketPath.c_str());
    return 1;
  }
  struct sigaction handler {};
  handler.sa_handler = OnSignal;
  sigemptyset(&handler.sa_mask);
  sigaction(SIGTERM, &handler, nullptr);
  sigaction(SIGINT, &handler, nullptr);
  sigaction(SIGHUP, &handler, nullptr);
  signal(SIGPIPE, SIG_IGN);

  journal.Write(Line("start").Text("socket", options.socketPath).Text("register", options.registerNumber));
  // Printed once clients can connect and signals are handled, so a launcher can wait for this
  // line. The flush matters when standard output is a pipe and therefore buffered.
  std::printf("ready\n");
  std::fflush(stdout);
  int status = server.Loop(listenFd);
  close(listenFd);
  unlink(options.socketPath.c_str());
  return status;
}

}  // namespace standin
