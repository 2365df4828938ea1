// The network-like link of the benchmarks as a process of its own: the shaped relay of the tests
// in front of one gateway endpoint, until its standard input ends (the runner that started it
// closed it or went away) or its time is up. Prints the relay's endpoint as its first line.
//
//   shaped_relay UPSTREAM --bytes-per-second N --delay-ms N --max-seconds N
#include <poll.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <set>
#include <stdexcept>
#include <string>

#include "bench/driver_support.h"
#include "tests/support/shaped_relay.h"

namespace {

// Waits until standard input ends or the limit passes.
void WaitForEndOfInput(std::chrono::seconds limit) {
    auto end = std::chrono::steady_clock::now() + limit;
    char unused[256];
    for (;;) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            end - std::chrono::steady_clock::now());
        if (left.count() <= 0) return;
        pollfd input{STDIN_FILENO, POLLIN, 0};
        int ready = ::poll(&input, 1, static_cast<int>(left.count()));
        if (ready < 0) return;
        if (ready > 0 && ::read(STDIN_FILENO, unused, sizeof unused) <= 0) return;
    }
}

}  // namespace

int main(int argc, char** argv) {
    try {
        const std::set<std::string> options = {"bytes-per-second", "delay-ms", "max-seconds"};
        bench::DriverArgs args = bench::ParseDriverArgs(argc, argv, options);
        for (const std::string& name : options) {
            if (args.Get(name).empty()) throw std::runtime_error("--" + name + " is missing");
        }
        velkora::test::ShapedRelay relay(
            args.op, {std::stod(args.Get("bytes-per-second")), std::stoi(args.Get("delay-ms"))});
        std::printf("%s\n", relay.Endpoint().c_str());
        std::fflush(stdout);
        WaitForEndOfInput(std::chrono::seconds(std::stoi(args.Get("max-seconds"))));
        return 0;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "shaped_relay: %s\n", error.what());
        return 1;
    }
}
