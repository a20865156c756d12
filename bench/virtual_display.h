#pragma once
// A virtual X display of the benchmark's own (Xvfb) that notes the moment each top-level window is
// mapped: what tells, for a program we cannot look into, when its first window came on screen.
// Without a window manager a map request is carried out at once, so the map is the moment the
// window is on screen for every program alike. With one (openbox), the display is as a desktop's:
// a program's windows are framed, placed and given the focus by another process, and the map
// waits for it.
#include <xcb/xcb.h>

#include <QProcess>
#include <QString>
#include <atomic>
#include <cstdint>
#include <fcntl.h>
#include <mutex>
#include <poll.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "whole_program.h"

class VirtualDisplay {
 public:
  struct Map {
    uint32_t window;
    int64_t ns;  // CLOCK_MONOTONIC when the benchmark heard of it
  };

  enum class Manager { None, Openbox };

  explicit VirtualDisplay(Manager manager = Manager::None) {
    int fds[2];
    if (pipe(fds) != 0) return;
    // Xvfb writes the number of a free display on the inherited pipe once it accepts clients.
    fcntl(fds[0], F_SETFD, FD_CLOEXEC);
    server_.setStandardOutputFile(QProcess::nullDevice());
    server_.setStandardErrorFile(QProcess::nullDevice());
    server_.start(QStringLiteral("Xvfb"), {"-displayfd", QString::number(fds[1]), "-screen", "0", "1280x1024x24",
                                           "-nolisten", "tcp", "-noreset"});
    close(fds[1]);
    QByteArray number;
    pollfd p{fds[0], POLLIN, 0};
    while (poll(&p, 1, 10000) > 0) {
      char c;
      if (read(fds[0], &c, 1) != 1 || c == '\n') break;
      number.append(c);
    }
    close(fds[0]);
    if (number.isEmpty()) return;
    name_ = ":" + QString::fromLatin1(number);
    conn_ = xcb_connect(name_.toLatin1().constData(), nullptr);
    if (xcb_connection_has_error(conn_)) {
      xcb_disconnect(conn_);
      conn_ = nullptr;
      return;
    }
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(conn_)).data;
    const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(conn_, screen->root, XCB_CW_EVENT_MASK, &mask);
    xcb_flush(conn_);
    listener_ = std::thread([this] { listen(); });
    if (manager == Manager::Openbox) startWindowManager(screen->root);
  }
  ~VirtualDisplay() {
    quit_ = true;
    if (listener_.joinable()) listener_.join();
    if (conn_) xcb_disconnect(conn_);
    whole_program::endProcess(manager_);
    whole_program::endProcess(server_);
  }
  bool ok() const { return conn_ != nullptr; }
  // The window manager asked for runs and manages the display.
  bool managed() const { return managed_; }
  QString name() const { return name_; }  // for DISPLAY

  // The first map at or after `sinceNs` (of `window`, when not 0), waiting up to `timeoutMs`;
  // -1 when none came.
  int64_t waitForMap(int64_t sinceNs, uint32_t window, int timeoutMs) const {
    const int64_t until = whole_program::monotonicNs() + int64_t(timeoutMs) * 1000000;
    while (whole_program::monotonicNs() < until) {
      {
        std::lock_guard<std::mutex> lock(mu_);
        for (const Map& m : maps_)
          if (m.ns >= sinceNs && (window == 0 || m.window == window)) return m.ns;
      }
      usleep(1000);
    }
    return -1;
  }

 private:
  void listen() {
    const int fd = xcb_get_file_descriptor(conn_);
    while (!quit_) {
      pollfd p{fd, POLLIN, 0};
      poll(&p, 1, 20);
      while (xcb_generic_event_t* e = xcb_poll_for_event(conn_)) {
        if ((e->response_type & 0x7F) == XCB_MAP_NOTIFY) {
          const auto* m = reinterpret_cast<xcb_map_notify_event_t*>(e);
          // Menus and tooltips bypass a window manager; they are not a program's window.
          if (!m->override_redirect) {
            std::lock_guard<std::mutex> lock(mu_);
            maps_.push_back({m->window, whole_program::monotonicNs()});
          }
        }
        free(e);
      }
      if (xcb_connection_has_error(conn_)) break;
    }
  }

  // Starts openbox and waits until it announces itself on the root window (the EWMH check window
  // it sets once it manages the screen).
  void startWindowManager(xcb_window_t root) {
    const QString openbox = whole_program::peerExecutable(QStringLiteral("openbox"));
    if (openbox.isEmpty()) return;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), name_);
    manager_.setProcessEnvironment(env);
    manager_.setStandardOutputFile(QProcess::nullDevice());
    manager_.setStandardErrorFile(QProcess::nullDevice());
    manager_.start(openbox, {QStringLiteral("--sm-disable")});
    const char kCheck[] = "_NET_SUPPORTING_WM_CHECK";
    xcb_intern_atom_reply_t* atom =
        xcb_intern_atom_reply(conn_, xcb_intern_atom(conn_, 0, sizeof kCheck - 1, kCheck), nullptr);
    if (!atom) return;
    const int64_t until = whole_program::monotonicNs() + 10000000000LL;
    while (!managed_ && whole_program::monotonicNs() < until && manager_.state() != QProcess::NotRunning) {
      xcb_get_property_reply_t* p =
          xcb_get_property_reply(conn_, xcb_get_property(conn_, 0, root, atom->atom, XCB_ATOM_WINDOW, 0, 1), nullptr);
      managed_ = p && xcb_get_property_value_length(p) > 0;
      free(p);
      if (!managed_) usleep(5000);
    }
    free(atom);
  }

  QProcess server_;
  QProcess manager_;
  bool managed_ = false;
  QString name_;
  xcb_connection_t* conn_ = nullptr;
  std::thread listener_;
  std::atomic<bool> quit_{false};
  mutable std::mutex mu_;
  std::vector<Map> maps_;
};
