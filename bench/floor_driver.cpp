// The floor of the small-object benchmark: a bare libcurl loop of the same signed requests on one
// kept-alive connection, with nothing else in the way. It shows what the server itself allows.
#include <curl/curl.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench/driver_support.h"
#include "sdk/src/hashing.h"
#include "sdk/src/signing.h"

namespace {

using Clock = std::chrono::steady_clock;
using Aws::Internal::SigningHeaders;

// Parse fills these fields by position, so their order here and in its return list must match. An
// empty caBundle leaves libcurl's default certificates in use.
struct Options {
    std::string endpoint, caBundle, accessKey, secretKey, bucket, workDir = ".";
    int count = 1;
};

// Gives the current UTC time in the basic ISO 8601 form that Signature Version 4 expects. The
// result is sixteen characters long, so it fits the buffer with its terminator.
std::string AmzDate() {
    std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%dT%H%M%SZ", &utc);
    return text;
}

// Cuts the scheme and any path off, but keeps a port, so "h:9000" stays whole. The endpoint must
// contain "://".
std::string HostOf(const std::string& endpoint) {
    std::string rest = endpoint.substr(endpoint.find("://") + 3);
    return rest.substr(0, rest.find('/'));
}

// fwrite counts whole items, so its result times `size` is the number of bytes taken. If 100 of
// 16384 bytes get written, libcurl sees the smaller number and ends the transfer with a write
// error.
size_t WriteToFile(char* data, size_t size, size_t count, void* file) {
    return std::fwrite(data, size, count, static_cast<FILE*>(file)) * size;
}

// Reports every byte as consumed. Without a callback libcurl would write the body to standard
// output, where the JSON result goes.
size_t Discard(char*, size_t size, size_t count, void*) {
    return size * count;
}

// Owns one easy handle for its whole life, so successive Send calls can reuse the open connection.
// It keeps a reference to the options, which must outlive it.
class Connection {
public:
    explicit Connection(const Options& o) : o_(o), curl_(curl_easy_init(), curl_easy_cleanup) {
        if (!curl_) throw std::runtime_error("curl_easy_init failed");
    }

    // One signed request; the body comes from `upload` (PUT) and the answer goes to `download`.
    void Send(const std::string& method, const std::string& key, SigningHeaders extra, FILE* upload,
              long uploadSize, FILE* download) {
        CURL* curl = curl_.get();
        // Drops the options of the previous request, such as upload mode, but keeps the live
        // connection.
        curl_easy_reset(curl);
        const bool https = o_.endpoint.rfind("https", 0) == 0;
        std::string path = "/" + o_.bucket + "/" + Aws::Internal::UriEncode(key, true);
        // Over https the body is declared unsigned. Over http the hash of the empty text stands
        // for a request without a body, and an upload replaces it with the hash of the file.
        std::string hash = https ? "UNSIGNED-PAYLOAD" : Aws::Internal::Sha256Hex("").value();
        if (!https && upload) hash = HashFile(upload);
        std::string date = AmzDate();
        SigningHeaders headers{
            {"host", HostOf(o_.endpoint)}, {"x-amz-content-sha256", hash}, {"x-amz-date", date}};
        // The extra headers join before signing, so the signer and the request get the same list.
        headers.insert(headers.end(), extra.begin(), extra.end());
        Aws::Internal::Signature signature =
            Aws::Internal::SignV4({method, path, {}, headers, hash},
                                  {o_.accessKey, o_.secretKey, ""}, {date, "us-east-1", "s3"})
                .value();
        std::unique_ptr<curl_slist, decltype(&curl_slist_free_all)> list(nullptr,
                                                                         curl_slist_free_all);
        // curl_slist_append returns the head of the same list. Releasing it first keeps reset from
        // freeing the list that was just extended.
        for (const auto& [name, value] : headers) {
            // libcurl sends its own Host header, taken from the URL; this entry is there for the
            // signature.
            if (name == "host") continue;
            list.reset(curl_slist_append(list.release(), (name + ": " + value).c_str()));
        }
        list.reset(curl_slist_append(list.release(),
                                     ("Authorization: " + signature.authorization).c_str()));
        // An empty value removes the header, so an upload does not pause for a "100 Continue"
        // answer.
        list.reset(curl_slist_append(list.release(), "Expect:"));
        std::string url = o_.endpoint + path;
        curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
        // Stops libcurl from collapsing "/./" and "/../", which would make the path sent differ
        // from the path signed.
        curl_easy_setopt(curl, CURLOPT_PATH_AS_IS, 1L);
        // libcurl keeps the pointer without copying the list, so `list` must live until the
        // transfer has ended.
        curl_easy_setopt(curl, CURLOPT_HTTPHEADER, list.get());
        // Changes just the method word. A copy is a PUT with no upload, so it goes out without a
        // body.
        curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, method.c_str());
        if (!o_.caBundle.empty()) curl_easy_setopt(curl, CURLOPT_CAINFO, o_.caBundle.c_str());
        if (upload) {
            // The file is shared by all uploads, and both hashing and measuring its size leave the
            // position at the end.
            std::rewind(upload);
            curl_easy_setopt(curl, CURLOPT_UPLOAD, 1L);
            // With no read callback set, libcurl reads this FILE with fread.
            curl_easy_setopt(curl, CURLOPT_READDATA, upload);
            curl_easy_setopt(curl, CURLOPT_INFILESIZE, uploadSize);
        }
        if (download) {
            curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, WriteToFile);
            curl_easy_setopt(curl, CURLOPT_WRITEDATA, download);
        } else {
            curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, Discard);
        }
        CURLcode code = curl_easy_perform(curl);
        long status = 0;
        curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
        // libcurl reports CURLE_OK for an HTTP error answer too, so the status needs its own test.
        if (code != CURLE_OK || status >= 300) {
            throw std::runtime_error(method + " " + key + ": " + curl_easy_strerror(code) +
                                     ", HTTP " + std::to_string(status));
        }
    }

private:
    // Reads the file from its start into memory and leaves the position at the end; Send rewinds
    // before uploading.
    static std::string HashFile(FILE* file) {
        std::rewind(file);
        std::string content;
        char buffer[65536];
        for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, file)) > 0;) {
            content.append(buffer, n);
        }
        return Aws::Internal::Sha256Hex(content).value();
    }

    const Options& o_;
    std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> curl_;
};

using File = std::unique_ptr<FILE, decltype(&std::fclose)>;

File Open(const std::string& path, const char* mode) {
    File file(std::fopen(path.c_str(), mode), std::fclose);
    if (!file) throw std::runtime_error("cannot open " + path);
    return file;
}

// Runs the four steps in an order where put makes the "fl/" objects that get, copy and delete then
// use. With a count of 4 each printed median is the third smallest sample. The "flc/" copies stay
// in the bucket.
void Small(const Options& o) {
    Connection connection(o);
    File source = Open(o.workDir + "/small.bin", "rb");
    std::fseek(source.get(), 0, SEEK_END);
    long size = std::ftell(source.get());
    auto key = [](const char* prefix, int i) { return std::string(prefix) + std::to_string(i); };
    double put = bench::MedianCallSeconds(o.count, [&](int i) {
        connection.Send("PUT", key("fl/", i), {}, source.get(), size, nullptr);
    });
    double get = bench::MedianCallSeconds(o.count, [&](int i) {
        // Opened anew for each call, which empties it. Opening and closing both fall inside the
        // timed call.
        File target = Open(o.workDir + "/fl.out", "wb");
        connection.Send("GET", key("fl/", i), {}, nullptr, 0, target.get());
    });
    double copy = bench::MedianCallSeconds(o.count, [&](int i) {
        connection.Send("PUT", key("flc/", i),
                        {{"x-amz-copy-source", "/" + o.bucket + "/" + key("fl/", i)}}, nullptr, 0,
                        nullptr);
    });
    double remove = bench::MedianCallSeconds(
        o.count, [&](int i) { connection.Send("DELETE", key("fl/", i), {}, nullptr, 0, nullptr); });
    std::printf("{\"put\": %.9f, \"get\": %.9f, \"copy\": %.9f, \"delete\": %.9f}\n", put, get,
                copy, remove);
}

// Options that are not given become empty texts, apart from work-dir and count, which fall back to
// "." and 1.
Options Parse(int argc, char** argv) {
    bench::DriverArgs args = bench::ParseDriverArgs(
        argc, argv,
        {"endpoint", "ca-bundle", "access-key", "secret-key", "bucket", "work-dir", "count"});
    if (args.op != "small") throw std::runtime_error("the floor measures small objects only");
    return {args.Get("endpoint"),
            args.Get("ca-bundle"),
            args.Get("access-key"),
            args.Get("secret-key"),
            args.Get("bucket"),
            args.Get("work-dir", "."),
            args.Count()};
}

}  // namespace

int main(int argc, char** argv) {
    try {
        // Must come before the first handle is made. The matching cleanup runs after Small has
        // returned and its connection is gone.
        curl_global_init(CURL_GLOBAL_DEFAULT);
        Small(Parse(argc, argv));
        curl_global_cleanup();
        return 0;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "floor_driver: %s\n", error.what());
        return 1;
    }
}
