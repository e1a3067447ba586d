// Termination signals and logout: saved like a close, without a question nobody can answer.
#include "ui/session_end.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QGuiApplication>
#include <QSessionManager>
#include <QSocketNotifier>
#include <array>

#include "ui/form1.h"

namespace {

// A signal handler may do almost nothing: it writes the signal's number to this socket, and the
// event loop reads it and ends the session in the ordinary way.
int signal_socket[2] = {-1, -1};

void on_signal(int number) {
    const char byte = static_cast<char>(number);
    [[maybe_unused]] const ssize_t written = ::write(signal_socket[0], &byte, 1);
}

}  // namespace

void end_session_with(Form1& w) {
    QObject::connect(qGuiApp, &QGuiApplication::commitDataRequest, &w,
                     [&w](QSessionManager&) { w.save_before_session_ends(); });

    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, signal_socket) != 0) return;
    ::fcntl(signal_socket[0], F_SETFL, O_NONBLOCK);
    auto* notifier = new QSocketNotifier(signal_socket[1], QSocketNotifier::Read, &w);
    QObject::connect(notifier, &QSocketNotifier::activated, &w, [&w] {
        std::array<char, 16> bytes{};
        [[maybe_unused]] const ssize_t read = ::read(signal_socket[1], bytes.data(), bytes.size());
        w.end_session();
    });
    struct sigaction action {};
    action.sa_handler = on_signal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int number : {SIGTERM, SIGHUP, SIGINT}) ::sigaction(number, &action, nullptr);
}
