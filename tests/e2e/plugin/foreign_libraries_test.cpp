// The module beside foreign copies of the libraries it carries inside: the system's libcurl,
// OpenSSL and pugixml are loaded into the test host first, with RTLD_GLOBAL, as a host process may
// have them. A whole session over HTTP and HTTPS still works, and the dynamic linker (run with
// LD_DEBUG=bindings, its log in $LD_DEBUG_OUTPUT.<pid>) bound none of the module's symbols to
// anything but glibc and the host's library.
#include <dlfcn.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "tests/e2e/plugin/module_test.h"
#include "tests/support/s3_server_env.h"

namespace velkora::test {
namespace {

namespace fs = std::filesystem;

const std::u16string kOk = u"0";

const char* const kForeignLibraries[] = {"libcurl.so.4", "libssl.so.3", "libcrypto.so.3",
                                         "libpugixml.so.1"};

// What the module may be bound to: glibc's own libraries, the host's library and itself.
const std::set<std::string> kAllowedTargets = {"libc.so.6", "libm.so.6", "ld-linux-x86-64.so.2",
                                               "libFMWrapper.so", "Velkora.fmx"};

std::u16string Wide(const std::string& ascii) {
    return std::u16string(ascii.begin(), ascii.end());
}

std::string Content(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The bindings of the module the dynamic linker logged: each "binding file MODULE [0] to
// TARGET [0]: ..." line.
std::vector<std::string> ModuleBindings() {
    const char* log = std::getenv("LD_DEBUG_OUTPUT");
    if (log == nullptr) return {};
    std::ifstream in(std::string(log) + "." + std::to_string(getpid()));
    const std::string prefix = std::string("binding file ") + VELKORA_MODULE_PATH + " [";
    std::vector<std::string> bindings;
    for (std::string line; std::getline(in, line);) {
        if (line.find(prefix) != std::string::npos) bindings.push_back(line);
    }
    return bindings;
}

// The file name of the object a logged binding goes to: "... to TARGET [0]: ...".
std::string BindingTarget(const std::string& binding) {
    const size_t from = binding.find(" to ") + 4;
    return fs::path(binding.substr(from, binding.find(" [", from) - from)).filename().string();
}

class ForeignLibraries : public ModuleTest {
protected:
    void SetUp() override {
        server_ = &S3Server();
        for (const char* name : kForeignLibraries) {
            void* handle = dlopen(name, RTLD_NOW | RTLD_GLOBAL);
            ASSERT_NE(handle, nullptr) << dlerror();
            foreign_.push_back(handle);
        }
        ModuleTest::SetUp();
        char pattern[] = "/tmp/velkora-foreign-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        folder_ = pattern;
        StartSession();
    }

    void TearDown() override {
        fs::remove_all(folder_);
        ModuleTest::TearDown();
        for (void* handle : foreign_) dlclose(handle);
    }

    // Signs in, then makes a bucket, uploads, lists, downloads and deletes everything again.
    void RoundTrip(const std::string& label) {
        const std::u16string bucket = Wide(FreshBucketName("foreign-" + label));
        ASSERT_EQ(Answer("VELK_UseCredentials",
                         Texts({u"s3", Wide(server_->accessKeyId), Wide(server_->secretKey),
                                u"region=" + Wide(server_->region)})),
                  kOk);
        ASSERT_EQ(Answer("VELK_CreateFolder", Texts({bucket})), kOk);
        const std::string upload = folder_ + "/" + label + "-upload";
        std::ofstream(upload, std::ios::binary) << "content of " << label;
        EXPECT_EQ(Answer("VELK_PostObject", Texts({bucket, u"k", Wide(upload)})), kOk);
        EXPECT_NE(Answer("VELK_ListAllFolders").find(bucket + u"\n"), std::u16string::npos);
        ASSERT_EQ(Answer("VELK_FetchFolderContents", Texts({bucket})), kOk);
        EXPECT_EQ(Answer("VELK_GetPropertyForFolderContent", Texts({u"keys", u"0"})), u"k\n");
        const std::string download = folder_ + "/" + label + "-download";
        EXPECT_EQ(Answer("VELK_GetObject", Texts({bucket, u"k", Wide(download)})), kOk);
        EXPECT_EQ(Content(download), Content(upload));
        EXPECT_EQ(Answer("VELK_DeleteObject", Texts({bucket, u"k"})), kOk);
        EXPECT_EQ(Answer("VELK_DeleteFolder", Texts({bucket})), kOk);
        EXPECT_EQ(LastErrorText(), u"Success");
    }

    const S3ServerEnv* server_ = nullptr;
    std::vector<void*> foreign_;
    std::string folder_;
};

TEST_F(ForeignLibraries, AWholeSessionOverHttpAndHttpsBindsTheModuleOnlyToGlibcAndTheHost) {
    RoundTrip("http");
    setenv("AWS_ENDPOINT_URL", server_->httpsEndpoint.c_str(), 1);
    setenv("AWS_CA_BUNDLE", server_->caBundle.c_str(), 1);
    RoundTrip("https");
    setenv("AWS_ENDPOINT_URL", server_->endpoint.c_str(), 1);
    unsetenv("AWS_CA_BUNDLE");

    const std::vector<std::string> bindings = ModuleBindings();
    ASSERT_FALSE(bindings.empty()) << "no binding of the module was logged";
    for (const std::string& binding : bindings) {
        EXPECT_EQ(kAllowedTargets.count(BindingTarget(binding)), 1u) << binding;
    }
}

}  // namespace
}  // namespace velkora::test
