#pragma once
// Progress of a long operation (send, consultation) on the terminal, and Ctrl-C as "stop between events".
#include <unistd.h>

#include <atomic>
#include <csignal>
#include <iostream>
#include <string>

#include "reinf/engine/RemessaEventos.h"

namespace kalvo::cli {

// While alive: draws "event n of m (type)" on one line of stderr when stderr is a terminal (nothing otherwise),
// and turns the first Ctrl-C into a request to stop before the next event (a second one ends the program as
// usual). The destructor clears the line and restores the previous Ctrl-C handling.
class ProgressoTerminal {
public:
    explicit ProgressoTerminal(std::string verbo) : verbo_(std::move(verbo)), terminal_(isatty(STDERR_FILENO) == 1)
    {
        interrompido().store(false);
        struct sigaction sa {};
        sa.sa_handler = [](int) {
            interrompido().store(true);
            std::signal(SIGINT, SIG_DFL);
        };
        sigemptyset(&sa.sa_mask);
        sigaction(SIGINT, &sa, &anterior_);
    }
    ~ProgressoTerminal()
    {
        if (terminal_ && desenhou_)
            std::cerr << "\r\033[K" << std::flush;
        sigaction(SIGINT, &anterior_, nullptr);
    }
    ProgressoTerminal(const ProgressoTerminal&) = delete;
    ProgressoTerminal& operator=(const ProgressoTerminal&) = delete;

    reinf::RemessaEventos::Andamento andamento()
    {
        reinf::RemessaEventos::Andamento a;
        a.progresso = [this](int atual, int total, const std::string& rotulo) {
            if (!terminal_)
                return;
            desenhou_ = true;
            std::cerr << "\r\033[K" << verbo_ << " evento " << atual << " de " << total << " (" << rotulo << ")..."
                      << std::flush;
        };
        a.cancelar = [] { return interrompido().load(); };
        return a;
    }
    bool foiInterrompido() const { return interrompido().load(); }

private:
    static std::atomic<bool>& interrompido()
    {
        static std::atomic<bool> flag{false};
        return flag;
    }

    std::string verbo_;
    bool terminal_;
    bool desenhou_ = false;
    struct sigaction anterior_ {};
};

}  // namespace kalvo::cli
