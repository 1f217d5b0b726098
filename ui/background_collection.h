#pragma once
// A collection on a thread of its own, so that the dialog keeps painting and answering while it
// runs. The lines it writes wait in a queue that the dialog's thread empties into the list box
// when it is told to. The collection never waits for the dialog's thread. The dialog's thread waits
// for the collection only once its end was taken, to join a thread that is done, and when the
// object goes with a run still going, which must not outlive the queue it writes to.
#include <deque>
#include <exception>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

#include "gui/wnd.h"
#include "ui/collect_command.h"
#include "ui/collector_texts.h"

namespace ui {

class BackgroundCollection {
public:
    // Tells the dialog's thread that lines, or the end, wait to be taken (a posted message). It
    // is called on the collection's thread, and again only after the dialog took what waited.
    using Wake = std::function<void()>;

    BackgroundCollection() = default;
    // Waits for a run still going: its thread must not outlive what it writes to.
    ~BackgroundCollection();
    BackgroundCollection(const BackgroundCollection&) = delete;
    BackgroundCollection& operator=(const BackgroundCollection&) = delete;

    // --- The dialog's thread.
    // Whether a run was started and its end not yet taken.
    bool Running() const { return running_; }
    // Starts one run; nothing when one is running.
    void Start(const CollectRequest& request, const CollectorTexts& texts, Wake wake);
    // Adds the lines written so far to `log`, in order. True when that included the end of the
    // run: its thread is then finished. An exception other than the family's that ended the run
    // is thrown here, after its lines, as the run would have thrown it on the dialog's thread.
    bool TakeLines(CListBox& log);

private:
    class QueueLog;

    void Run(const CollectRequest& request, const CollectorTexts& texts);
    // Queues a line (or, with none, only the end) and wakes the dialog unless a wake is pending.
    void Deliver(const std::u16string* line, bool ended);
    // Blocks until the run's thread has finished.
    void Wait();

    std::thread thread_;
    Wake wake_;
    bool running_ = false;
    std::mutex mutex_; // guards what follows
    std::deque<std::u16string> lines_;
    bool ended_ = false;
    bool wakePending_ = false;
    std::exception_ptr failure_;
};

} // namespace ui
