// The Velkora side of the benchmarks: the module loaded by the test host and called as a host
// calls it, one process per measurement. Prints one JSON object of seconds on standard output.
// The endpoint and CA reach the module as they reach it in a host: AWS_ENDPOINT_URL, AWS_CA_BUNDLE.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench/driver_support.h"
#include "host/host_control.h"
#include "host/plugin_loader.h"
#include "host/utf.h"

namespace {

using Clock = std::chrono::steady_clock;

// Parse fills these fields by position, so a field added or moved here must be added or moved
// there too.
struct Options {
    std::string op, plugin, accessKey, secretKey, bucket, key, workDir = ".";
    int count = 1;
};

double Seconds(Clock::duration elapsed) {
    return std::chrono::duration<double>(elapsed).count();
}

// Ties the plugin's lifetime to a scope: the constructor loads and initialises it, and the
// destructor shuts it down before the member that holds it is destroyed. The options are held by
// reference and must outlive the session.
class Session {
public:
    explicit Session(const Options& options) : options_(options), plugin_(options.plugin) {
        plugin_.Init(57);
    }
    ~Session() { plugin_.Shutdown(57); }

    // Passes each argument as text, in order, and converts the UTF-16 answer to UTF-8 so that
    // callers can compare it with plain strings.
    std::string Call(const std::string& name, const std::vector<std::string>& args) {
        fmhost::ParameterVector parameters;
        for (const std::string& arg : args) parameters.AddText(std::string_view(arg));
        return fmhost::Utf16ToUtf8(plugin_.Call(name, parameters).answer);
    }

    // Fails the run when a call that must succeed answers anything else.
    void Expect(const std::string& expected, const std::string& name,
                const std::vector<std::string>& args) {
        std::string answer = Call(name, args);
        if (answer != expected) {
            // The error text is fetched straight after the failed call, with no other plugin call
            // in between.
            throw std::runtime_error(name + " answered " + answer + ": " +
                                     Call("VELK_GetLastError", {}));
        }
    }

    // Throws unless the answer is "0", so no later step runs without a sign-in.
    void SignIn() {
        Expect("0", "VELK_UseCredentials", {"s3", options_.accessKey, options_.secretKey});
    }

private:
    const Options& options_;
    fmhost::LoadedPlugin plugin_;
};

// Takes the same four steps as the floor driver, but under "vk/" and "vkc/", so the objects of the
// two do not collide in a shared bucket. Sign-in happens before the first sample and is not timed.
void Small(const Options& o) {
    Session session(o);
    session.SignIn();
    const std::string source = o.workDir + "/small.bin", target = o.workDir + "/vk.out";
    auto key = [](const char* prefix, int i) { return std::string(prefix) + std::to_string(i); };
    // Each step works on the objects the step before made.
    double put = bench::MedianCallSeconds(o.count, [&](int i) {
        session.Expect("0", "VELK_PostObject", {o.bucket, key("vk/", i), source});
    });
    double get = bench::MedianCallSeconds(o.count, [&](int i) {
        // Every call names the same target, so from the second one on the file already exists.
        session.Expect("0", "VELK_GetObject", {o.bucket, key("vk/", i), target});
    });
    double copy = bench::MedianCallSeconds(o.count, [&](int i) {
        // The source bucket and key come first, then those of the copy. The copies are not deleted
        // here.
        session.Expect("0", "VELK_CopyObject", {o.bucket, key("vk/", i), o.bucket, key("vkc/", i)});
    });
    double remove = bench::MedianCallSeconds(o.count, [&](int i) {
        session.Expect("0", "VELK_DeleteObject", {o.bucket, key("vk/", i)});
    });
    std::printf("{\"put\": %.9f, \"get\": %.9f, \"copy\": %.9f, \"delete\": %.9f}\n", put, get,
                copy, remove);
}

// Here `count` is the number of keys the bucket must hold, not a number of repeats. With 2500 keys
// the loop fetches pages of 1000, 1000 and 500, and the time covers all three with their property
// calls.
void Listing(const Options& o) {
    Session session(o);
    session.SignIn();
    auto started = Clock::now();
    size_t keys = 0;
    std::string token;
    for (;;) {
        std::vector<std::string> args{o.bucket, "", "", "1000"};
        // The first page is asked for without a token; later rounds pass the one read from the
        // page before.
        if (!token.empty()) args.push_back(token);
        session.Expect("0", "VELK_FetchFolderContents", args);
        std::string list = session.Call("VELK_GetPropertyForFolderContent", {"keys", "0"});
        // Each key in the answer ends with a newline, so counting newlines counts keys.
        keys += std::count(list.begin(), list.end(), '\n');
        // Any answer but "true" ends the loop, an error marker included; the key count below then
        // shows whether pages are missing.
        if (session.Call("VELK_GetPropertyForFolderContent", {"istruncated", "0"}) != "true") break;
        token = session.Call("VELK_GetPropertyForFolderContent", {"continuationtoken", "0"});
    }
    double elapsed = Seconds(Clock::now() - started);
    if (keys != static_cast<size_t>(o.count)) {
        throw std::runtime_error("listed " + std::to_string(keys) + " keys, expected " +
                                 std::to_string(o.count));
    }
    std::printf("{\"list\": %.9f}\n", elapsed);
}

// Moves one object and prints an empty JSON object, since no time is taken here. The two
// directions use different local files, so a get does not overwrite the source of a put.
void Large(const Options& o) {
    Session session(o);
    session.SignIn();
    if (o.op == "large-get") {
        session.Expect("0", "VELK_GetObject", {o.bucket, o.key, o.workDir + "/large.out"});
    } else {
        session.Expect("0", "VELK_PostObject", {o.bucket, o.key, o.workDir + "/large.bin"});
    }
    std::printf("{}\n");
}

// Loads, signs in and shuts down as Large does, but with no transfer in between.
void Idle(const Options& o) {
    Session session(o);
    session.SignIn();
    std::printf("{}\n");
}

// The clock starts before the session is built, so loading, initialising and the first call all
// count. Shutdown comes after the measurement, and no sign-in is needed.
void Startup(const Options& o) {
    auto started = Clock::now();
    Session session(o);
    std::string version = session.Call("VELK_Version", {});
    double elapsed = Seconds(Clock::now() - started);
    if (version.empty() || version == "!!ERROR!!") throw std::runtime_error("no version");
    std::printf("{\"startup\": %.9f}\n", elapsed);
}

Options Parse(int argc, char** argv) {
    bench::DriverArgs args = bench::ParseDriverArgs(
        argc, argv, {"plugin", "access-key", "secret-key", "bucket", "key", "work-dir", "count"});
    return {args.op,
            args.Get("plugin"),
            args.Get("access-key"),
            args.Get("secret-key"),
            args.Get("bucket"),
            args.Get("key"),
            args.Get("work-dir", "."),
            args.Count()};
}

}  // namespace

// The options live here, outside every session that refers to them. An exception unwinds the
// session, and so shuts the plugin down, before the message is printed and 1 is returned.
int main(int argc, char** argv) {
    try {
        Options o = Parse(argc, argv);
        if (o.op == "small") {
            Small(o);
        } else if (o.op == "list") {
            Listing(o);
        } else if (o.op == "large-get" || o.op == "large-put") {
            Large(o);
        } else if (o.op == "idle") {
            Idle(o);
        } else if (o.op == "startup") {
            Startup(o);
        } else {
            throw std::runtime_error("unknown operation " + o.op);
        }
        return 0;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "velkora_driver: %s\n", error.what());
        return 1;
    }
}
