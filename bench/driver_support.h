// What the benchmark drivers share: their command line and the timing of a run of calls.
#pragma once

#include <algorithm>
#include <chrono>
#include <functional>
#include <map>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

namespace bench {

// The operation word, then "--name value" pairs; only the known names are accepted.
struct DriverArgs {
    std::string op;
    std::map<std::string, std::string> values;

    std::string Get(const std::string& name, const std::string& fallback = "") const {
        auto found = values.find(name);
        return found == values.end() ? fallback : found->second;
    }
    int Count() const { return std::stoi(Get("count", "1")); }
};

inline DriverArgs ParseDriverArgs(int argc, char** argv, const std::set<std::string>& known) {
    if (argc < 2) {
        throw std::runtime_error("usage: " + std::string(argv[0]) + " OP [--name value]...");
    }
    DriverArgs args{argv[1], {}};
    for (int i = 2; i < argc; i += 2) {
        std::string name = argv[i];
        if (name.rfind("--", 0) != 0 || !known.count(name.substr(2)) || i + 1 >= argc) {
            throw std::runtime_error("unknown or incomplete option " + name);
        }
        args.values[name.substr(2)] = argv[i + 1];
    }
    return args;
}

// The median time of one call, in seconds, over `count` calls.
inline double MedianCallSeconds(int count, const std::function<void(int)>& call) {
    std::vector<double> samples;
    for (int i = 0; i < count; ++i) {
        auto started = std::chrono::steady_clock::now();
        call(i);
        samples.push_back(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count());
    }
    std::sort(samples.begin(), samples.end());
    return samples.empty() ? 0 : samples[samples.size() / 2];
}

}  // namespace bench
