/*
 * Makes the calling thread real-time, first through the scheduler itself and, when that is
 * refused, through rtkit on the system bus. The direct way costs a few system calls; the rtkit way
 * may block its caller for up to 500 ms in each of two D-Bus calls. Failures come back as false,
 * and a bus or service that does not answer is remembered for the whole process in g_rtkitMissing.
 */
#include "platform/realtime_priority.h"

#include <pthread.h>
#include <sched.h>
#include <sys/resource.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <algorithm>
#include <atomic>
#include <mutex>

namespace {

bool direct(int priority) {
  rlimit rl{};
  // An unprivileged process may raise its soft limit up to the hard one.
  if (getrlimit(RLIMIT_RTPRIO, &rl) == 0 && rl.rlim_cur < rlim_t(priority) && rl.rlim_max > rl.rlim_cur) {
    rl.rlim_cur = std::min<rlim_t>(rl.rlim_max, rlim_t(priority));
    setrlimit(RLIMIT_RTPRIO, &rl);
  }
  sched_param sp{};
  sp.sched_priority = priority;
  if (pthread_setschedparam(pthread_self(), SCHED_FIFO, &sp) == 0) return true;
  // Below the asked priority is still better than none.
  if (getrlimit(RLIMIT_RTPRIO, &rl) == 0 && rl.rlim_cur > 0 && rl.rlim_cur < rlim_t(priority)) {
    sp.sched_priority = int(rl.rlim_cur);
    return pthread_setschedparam(pthread_self(), SCHED_FIFO, &sp) == 0;
  }
  return false;
}

std::atomic<bool> g_rtkitMissing{false};

QDBusMessage rtkitCall(const char* method) {
  return QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.RealtimeKit1"),
                                        QStringLiteral("/org/freedesktop/RealtimeKit1"),
                                        QStringLiteral("org.freedesktop.RealtimeKit1"), QLatin1String(method));
}

bool viaRtkit(int priority) {
  // D-Bus needs the application object; rtkit needs the bus.
  if (g_rtkitMissing.load() || !QCoreApplication::instance()) return false;
  static std::mutex mu;
  std::lock_guard<std::mutex> lock(mu);
  QDBusConnection bus = QDBusConnection::systemBus();
  if (!bus.isConnected()) {
    g_rtkitMissing.store(true);
    return false;
  }
  QDBusMessage get = QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.RealtimeKit1"),
                                                    QStringLiteral("/org/freedesktop/RealtimeKit1"),
                                                    QStringLiteral("org.freedesktop.DBus.Properties"),
                                                    QStringLiteral("Get"));
  get << QStringLiteral("org.freedesktop.RealtimeKit1") << QStringLiteral("MaxRealtimePriority");
  const QDBusMessage max = bus.call(get, QDBus::Block, 500);
  if (max.type() != QDBusMessage::ReplyMessage || max.arguments().isEmpty()) {
    g_rtkitMissing.store(true);
    return false;
  }
  const int allowed = max.arguments().first().value<QDBusVariant>().variant().toInt();
  if (allowed <= 0) return false;
  // rtkit only serves processes that limit how long a real-time thread may run without blocking.
  rlimit rt{};
  // The limit is in microseconds, so 200 ms, and holds for the whole process: a real-time thread
  // that runs that long without a blocking call gets the process killed. A lower hard limit
  // already in place is kept.
  if (getrlimit(RLIMIT_RTTIME, &rt) == 0 && (rt.rlim_max == RLIM_INFINITY || rt.rlim_max > 200000)) {
    rt.rlim_cur = rt.rlim_max = 200000;
    setrlimit(RLIMIT_RTTIME, &rt);
  }
  QDBusMessage make = rtkitCall("MakeThreadRealtime");
  // rtkit wants the kernel's thread id, not the pthread_t, and D-Bus matches argument types
  // exactly, hence the casts. Asked for 80 with 20 allowed, it requests 20.
  make << quint64(gettid()) << quint32(std::min(priority, allowed));
  return bus.call(make, QDBus::Block, 500).type() == QDBusMessage::ReplyMessage;
}

}  // namespace

bool requestRealtimePriority(int priority) {
  priority = std::clamp(priority, 1, 99);
  return direct(priority) || viaRtkit(priority);
}
