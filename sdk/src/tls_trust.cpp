#include "sdk/src/tls_trust.h"

#include <openssl/ssl.h>
#include <openssl/x509.h>
#include <sys/stat.h>

#include <map>
#include <mutex>

namespace Aws {
namespace Internal {

namespace {

struct CachedStore {
    X509_STORE* store = nullptr;
    // A changed file is read again.
    time_t modified = 0;
    off_t size = 0;
};

// Keyed by the extra CA file, "" for the system CAs alone. Kept while the module stays loaded;
// a TLS context holds its own reference to the store it uses.
struct StoreCache {
    std::map<std::string, CachedStore> stores;
    ~StoreCache() {
        for (auto& entry : stores) X509_STORE_free(entry.second.store);
    }
};

std::mutex g_storesLock;

// Made at the first TLS handshake, after OpenSSL started, so at exit it goes before OpenSSL
// cleans up.
StoreCache& Stores() {
    static StoreCache cache;
    return cache;
}

bool LoadSystem(X509_STORE* store, const TrustSources& sources) {
    if (!sources.systemCaFile.empty() &&
        X509_STORE_load_file(store, sources.systemCaFile.c_str()) != 1) {
        return false;
    }
    return sources.systemCaDir.empty() ||
           X509_STORE_load_path(store, sources.systemCaDir.c_str()) == 1;
}

X509_STORE* BuildStore(const TrustSources& sources, const std::string& extraCaFile) {
    X509_STORE* store = X509_STORE_new();
    if (!store) return nullptr;
    // A broken system bundle leaves only the extra CAs; verification then fails as it should.
    LoadSystem(store, sources);
    if (!extraCaFile.empty() && X509_STORE_load_file(store, extraCaFile.c_str()) != 1) {
        X509_STORE_free(store);
        return nullptr;
    }
    return store;
}

// The store for extraCaFile with one reference taken for the caller, or nullptr.
X509_STORE* StoreFor(const TrustSources& sources, const std::string& extraCaFile) {
    struct stat info {};
    if (!extraCaFile.empty() && stat(extraCaFile.c_str(), &info) != 0) return nullptr;
    std::lock_guard<std::mutex> guard(g_storesLock);
    CachedStore& cached = Stores().stores[extraCaFile];
    if (!cached.store || cached.modified != info.st_mtime || cached.size != info.st_size) {
        X509_STORE* fresh = BuildStore(sources, extraCaFile);
        if (!fresh) return nullptr;
        if (cached.store) X509_STORE_free(cached.store);
        cached = CachedStore{fresh, info.st_mtime, info.st_size};
    }
    return X509_STORE_up_ref(cached.store) == 1 ? cached.store : nullptr;
}

}  // namespace

bool InstallTrust(void* sslContext, const TrustSources& sources, const std::string& extraCaFile) {
    SSL_CTX* context = static_cast<SSL_CTX*>(sslContext);
    SSL_CTX_set_keylog_callback(context, nullptr);
    X509_STORE* store = StoreFor(sources, extraCaFile);
    if (!store) return false;
    SSL_CTX_set_cert_store(context, store);  // takes over the reference StoreFor took
    return true;
}

}  // namespace Internal
}  // namespace Aws
