// Calls that a server host makes side by side, from several threads at once.
#include <atomic>
#include <memory>
#include <thread>
#include <vector>

#include "tests/e2e/plugin/module_test.h"

namespace velkora::test {
namespace {

constexpr int kCallsPerThread = 400;

struct Worker {
    std::string function;
    fmhost::ParameterVector parameters;
    std::u16string answer;
    FMFunctionCallback callback = nullptr;
    int16_t id = 0;
    fmhost::ResultData result;
};

// The test host has no lock of its own, like a host that leaves the guarding to the module: the
// calls come out whole, and the host's count of every operation stays exact, only when the module
// lets one call into the host at a time.
TEST_F(ModuleTest, CallsFromSeveralThreadsRunOneAfterAnother) {
    StartSession();
    // Everything of the host that the threads use is made here, before they start, so that while
    // they run only the module calls the host.
    std::vector<std::unique_ptr<Worker>> workers;
    auto add = [&](const std::string& function, fmhost::ParameterVector parameters,
                   const std::u16string& answer) {
        auto worker = std::make_unique<Worker>();
        worker->function = function;
        worker->parameters = std::move(parameters);
        worker->answer = answer;
        for (const auto& row : fmhost::RegisteredFunctions()) {
            if (Printable(row.name) == function) {
                worker->callback = row.callback;
                worker->id = row.id;
            }
        }
        ASSERT_NE(worker->callback, nullptr) << function;
        workers.push_back(std::move(worker));
    };
    for (int i = 0; i < 2; ++i) {
        add("VELK_Version", Texts({u"Short"}), u"1.0.0.0");
        add("VELK_Version", Texts({u"Long"}), u"Velkora 1.0.0.0 64 bit");
        add("VELK_GetLastError", Texts({u"Text", u"Text"}), u"!!ERROR!!");
        add("VELK_CopyObject", Texts({u"a", u"b", u"c", u"d"}), u"!!ERROR!!");
    }
    fmhost::ResetFaults();

    std::atomic<int> wrongAnswers{0};
    std::atomic<int> wrongStrings{0};
    std::vector<std::thread> threads;
    for (const auto& worker : workers) {
        threads.emplace_back([&wrongAnswers, &worker = *worker] {
            for (int call = 0; call < kCallsPerThread; ++call) {
                const int16_t code = worker.callback(worker.id, nullptr, worker.parameters.get(),
                                                     worker.result.get());
                if (code != 0 || worker.result.Text() != worker.answer) {
                    ++wrongAnswers;
                }
            }
        });
    }
    threads.emplace_back([&] {
        for (int call = 0; call < kCallsPerThread; ++call) {
            if (plugin_.GetString(128) != u"Velkora v1.0.0.0") {
                ++wrongStrings;
            }
        }
    });
    for (std::thread& thread : threads) {
        thread.join();
    }

    EXPECT_EQ(wrongAnswers, 0);
    EXPECT_EQ(wrongStrings, 0);
    const int calls = static_cast<int>(workers.size()) * kCallsPerThread;
    EXPECT_EQ(fmhost::CallCount("FM_Text_Constructor1"), calls);
    EXPECT_EQ(fmhost::CallCount("FM_Data_SetAsText"), calls);
    EXPECT_EQ(fmhost::CallCount("FM_Text_Delete"), calls);
}

}  // namespace
}  // namespace velkora::test
