#include <aws/transfer/TransferManager.h>

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <thread>
#include <vector>

#include "sdk/src/content_range.h"
#include "sdk/src/download_target.h"
#include "sdk/src/first_failure.h"
#include "sdk/src/guarded.h"
#include "sdk/src/part_runner.h"
#include "sdk/src/part_stream.h"
#include "sdk/src/request_sender.h"

namespace Aws {
namespace Transfer {

namespace {

using Aws::Internal::ClientSideError;
using Aws::Internal::ContentRange;
using Aws::Internal::DownloadTarget;
using Aws::Internal::FirstFailure;
using Aws::Internal::PartRange;
using Aws::Internal::PartStream;
using Aws::S3::S3Error;
using Aws::S3::S3Errors;

S3Error UnexpectedAnswer(const char* what) {
    return ClientSideError(S3Errors::INTERNAL_FAILURE, "UnexpectedAnswer",
                           std::string("The download was stopped: ") + what);
}

// What the first answer's headers say about the rest of the object. It is settled while the
// first answer's body still arrives, so the rest starts at once beside it.
class FirstAnswer {
public:
    struct Rest {
        std::uint64_t from = 0;
        std::uint64_t total = 0;
        Aws::String eTag;
    };

    // The headers of one attempt of the first request: the first attempt's fix the plan, a
    // later attempt's must name the same version. False refuses the attempt; Refusal says why.
    bool Accept(const Aws::Http::HeaderValueCollection& headers) {
        std::lock_guard<std::mutex> guard(m_lock);
        const auto header = [&headers](const char* name) {
            const auto found = headers.find(name);
            return found == headers.end() ? Aws::String() : found->second;
        };
        Plan plan;
        plan.eTag = header("etag");
        const Aws::String contentRange = header("content-range");
        if (!contentRange.empty()) {
            const std::optional<ContentRange> range = Internal::ParseContentRange(contentRange);
            if (!range || range->first != 0) {
                return Refuse(UnexpectedAnswer("the first part's range is not the one asked for."));
            }
            plan.ranged = true;
            plan.firstLength = range->last + 1;
            plan.total = range->total;
            if (plan.total > plan.firstLength && plan.eTag.empty()) {
                return Refuse(
                    UnexpectedAnswer("the object has no ETag to hold its parts together."));
            }
        }
        if (m_plan) {
            if (plan == *m_plan) return true;
            return Refuse(ClientSideError(S3Errors::INTERNAL_FAILURE, "ObjectChanged",
                                          "The object changed during the download."));
        }
        m_plan = plan;
        m_changed.notify_all();
        return true;
    }

    // The first request has ended: whoever waits for the rest waits no longer.
    void Settle() {
        std::lock_guard<std::mutex> guard(m_lock);
        m_settled = true;
        m_changed.notify_all();
    }

    // Waits for the first answer's headers or the end of the first request; nullopt when there
    // is no rest to fetch (the whole object came at once, or the first request failed).
    std::optional<Rest> WaitForRest() {
        std::unique_lock<std::mutex> guard(m_lock);
        m_changed.wait(guard, [this] { return m_plan || m_settled; });
        if (!m_plan || !m_plan->ranged || m_plan->total <= m_plan->firstLength) return std::nullopt;
        return Rest{m_plan->firstLength, m_plan->total, m_plan->eTag};
    }

    // After a successful first request: its body is as long as its range said.
    bool FirstPartComplete(std::uint64_t written) {
        std::lock_guard<std::mutex> guard(m_lock);
        return m_plan && (!m_plan->ranged || written == m_plan->firstLength);
    }

    // The object's size, once the first request succeeded.
    std::uint64_t Total(std::uint64_t firstWritten) {
        std::lock_guard<std::mutex> guard(m_lock);
        return m_plan && m_plan->ranged ? m_plan->total : firstWritten;
    }

    std::optional<S3Error> Refusal() {
        std::lock_guard<std::mutex> guard(m_lock);
        return m_refusal;
    }

private:
    struct Plan {
        bool ranged = false;
        std::uint64_t firstLength = 0;
        std::uint64_t total = 0;
        Aws::String eTag;
        bool operator==(const Plan& other) const {
            return ranged == other.ranged && firstLength == other.firstLength &&
                   total == other.total && eTag == other.eTag;
        }
    };

    bool Refuse(const S3Error& error) {
        if (!m_refusal) m_refusal = error;
        return false;
    }

    std::mutex m_lock;
    std::condition_variable m_changed;
    std::optional<Plan> m_plan;
    std::optional<S3Error> m_refusal;
    bool m_settled = false;
};

class Download {
public:
    Download(const Aws::S3::S3Client& client, const Aws::String& bucket, const Aws::String& key,
             const CreateDownloadStreamCallback& writeToStream)
        : m_client(client), m_bucket(bucket), m_key(key), m_target(writeToStream) {}

    // The first request on this thread; the rest beside it on a thread of its own, started by the
    // first answer's headers only when they show more to fetch, so a small object costs none.
    DownloadOutcome Run() {
        PartRange first;
        bool done;
        {
            const JoinOnExit joinRest{m_restThread};
            done = GetFirst(first);
        }
        if (m_restOnThisThread) {
            done = done && GetRest(*m_restOnThisThread);
        } else if (m_restStarted) {
            done = done && m_restDone;
        }
        if (!done) {
            if (const std::optional<S3Error> failure = m_failure.Error()) return *failure;
            throw std::runtime_error("a part of the download failed without an error");
        }
        if (!m_target.Finish()) return Internal::ResponseStreamError();
        return DownloadResult(m_first.Total(first.written));
    }

private:
    struct JoinOnExit {
        std::thread& thread;
        ~JoinOnExit() {
            if (thread.joinable()) thread.join();
        }
    };

    // Called with the first answer's accepted headers; a retry of the first request starts
    // nothing more.
    void StartRest() {
        if (m_restStarted || m_restOnThisThread) return;
        std::optional<FirstAnswer::Rest> rest = m_first.WaitForRest();
        if (!rest) return;
        try {
            m_restThread = std::thread([this, rest = *rest] { m_restDone = GetRestGuarded(rest); });
            m_restStarted = true;
        } catch (const std::exception&) {
            // No thread to be had: the rest follows the first part on this thread.
            m_restOnThisThread = std::move(rest);
        }
    }

    bool GetRestGuarded(const FirstAnswer::Rest& rest) noexcept {
        try {
            return GetRest(rest);
        } catch (...) {
            return false;
        }
    }

    // The first kParallelThreshold bytes, or the whole object when it is smaller.
    bool GetFirst(PartRange& part) {
        struct SettleOnExit {
            FirstAnswer& first;
            ~SettleOnExit() { first.Settle(); }
        } settle{m_first};
        const auto accept = [this](const Aws::Http::HeaderValueCollection& headers) {
            if (!m_first.Accept(headers)) return false;
            StartRest();
            return true;
        };
        Aws::S3::Model::GetObjectOutcome answer =
            Get(part, Internal::RangeHeader(0, TransferManager::kParallelThreshold), "", accept);
        // An empty object has no byte to range over: the service refuses any range of it.
        if (!answer.IsSuccess() &&
            answer.GetError().GetResponseCode() ==
                Aws::Http::HttpResponseCode::REQUESTED_RANGE_NOT_SATISFIABLE) {
            answer = Get(part, "", "", accept);
        }
        if (!answer.IsSuccess()) {
            return Fail(m_first.Refusal().value_or(answer.GetError()));
        }
        if (!m_first.FirstPartComplete(part.written)) {
            return Fail(UnexpectedAnswer("the first part is not as long as its range."));
        }
        return true;
    }

    // The bytes after the first part, in parts side by side on the other connections.
    bool GetRest(const FirstAnswer::Rest& rest) {
        // As many parts as connections, so that none waits for another's end, but never
        // smaller than kPartSize.
        const std::uint64_t connections = TransferManager::kMaxConnections - 1;
        const std::uint64_t length = rest.total - rest.from;
        const std::uint64_t partSize =
            std::max(TransferManager::kPartSize, (length + connections - 1) / connections);
        std::vector<PartRange> parts;
        for (std::uint64_t offset = rest.from; offset < rest.total; offset += partSize) {
            PartRange part;
            part.offset = offset;
            part.length = std::min(partSize, rest.total - offset);
            parts.push_back(part);
        }
        return Internal::RunParts(parts.size(), connections, [&](std::size_t index) {
            PartRange& part = parts[index];
            const auto answer =
                Get(part, Internal::RangeHeader(part.offset, part.length), rest.eTag, nullptr);
            if (!answer.IsSuccess()) return Fail(answer.GetError());
            if (part.written != part.length) {
                return Fail(UnexpectedAnswer("a part is not as long as its range."));
            }
            return true;
        });
    }

    Aws::S3::Model::GetObjectOutcome Get(PartRange& part, const Aws::String& range,
                                         const Aws::String& eTag,
                                         const Aws::Http::HeadersReceivedEventHandler& accept) {
        Aws::S3::Model::GetObjectRequest request;
        request.SetBucket(m_bucket);
        request.SetKey(m_key);
        request.SetRange(range);
        request.SetIfMatch(eTag);
        request.SetHeadersReceivedEventHandler(accept);
        request.SetResponseStreamFactory(
            [this, &part]() -> Aws::IOStream* { return new PartStream(m_target, part); });
        return m_client.GetObject(request);
    }

    // Keeps the first failure and stops the other transfers: they only follow from it.
    bool Fail(const S3Error& error) {
        m_failure.Record(error);
        m_target.Abandon();
        return false;
    }

    const Aws::S3::S3Client& m_client;
    const Aws::String& m_bucket;
    const Aws::String& m_key;
    DownloadTarget m_target;
    FirstAnswer m_first;
    FirstFailure m_failure;
    std::thread m_restThread;
    bool m_restStarted = false;
    bool m_restDone = false;
    std::optional<FirstAnswer::Rest> m_restOnThisThread;
};

}  // namespace

DownloadOutcome TransferManager::DownloadFile(
    const Aws::String& bucketName, const Aws::String& keyName,
    const CreateDownloadStreamCallback& writeToStream) const {
    return Internal::Guarded<DownloadOutcome>(
        [&] { return Download(m_client, bucketName, keyName, writeToStream).Run(); });
}

}  // namespace Transfer
}  // namespace Aws
