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
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <utility>

#include "ui/form1.h"

namespace {

// A signal handler may do almost nothing: it writes the signal's number to this socket, and the
// event loop reads it and ends the session in the ordinary way.
int signal_socket[2] = {-1, -1};

void on_signal(int number) {
    const char byte = static_cast<char>(number);
    [[maybe_unused]] const ssize_t written = ::write(signal_socket[0], &byte, 1);
}

// The program runs on without what failed; the one who started it from a terminal reads why.
void report_set_up_failure(const char* caught, int error) {
    std::fprintf(stderr,
                 "給与明細: 終了の合図（%s）を受け取る準備ができませんでした: %s\n"
                 "給与明細: この合図で終わるときは、入力した内容は保存されません。\n",
                 caught, std::strerror(error));
}

}  // namespace

void end_session_with(Form1& w) {
    // A logout asks nothing unless the save fails; only then is leave to ask requested, and it
    // is released once the user has answered.
    QObject::connect(qGuiApp, &QGuiApplication::commitDataRequest, &w,
                     [&w](QSessionManager& manager) {
                         bool asked = false;
                         const bool may_end = w.save_before_session_ends([&] {
                             asked = manager.allowsInteraction();
                             return asked;
                         });
                         if (asked) manager.release();
                         if (!may_end) manager.cancel();
                     });

    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, signal_socket) != 0) {
        report_set_up_failure("SIGTERM、SIGHUP、SIGINT", errno);
        return;
    }
    // A handler that could block on a full socket would hang the program instead of ending it.
    if (::fcntl(signal_socket[0], F_SETFL, O_NONBLOCK) != 0) {
        report_set_up_failure("SIGTERM、SIGHUP、SIGINT", errno);
        ::close(signal_socket[0]);
        ::close(signal_socket[1]);
        signal_socket[0] = signal_socket[1] = -1;
        return;
    }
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
    const std::array<std::pair<int, const char*>, 3> caught{
        {{SIGTERM, "SIGTERM"}, {SIGHUP, "SIGHUP"}, {SIGINT, "SIGINT"}}};
    for (const auto& [number, name] : caught)
        if (::sigaction(number, &action, nullptr) != 0) report_set_up_failure(name, errno);
}
