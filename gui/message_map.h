#pragma once
// Event tables: which member of a dialog class handles which message. Each class that handles
// events has one table of (message, notification, control id, handler) entries and names its base
// class's table, which is searched when no entry of its own matches.
#include <cstdint>
#include <initializer_list>
#include <utility>
#include <vector>

#include "gui/window_types.h"

class CCmdTarget;

namespace gui {

// One message as the tables see it. For WM_COMMAND, the notification code and the identifier of
// the control that sent it; 0 and 0 for messages of the window itself.
struct Event {
    unsigned message = 0;
    unsigned notification = 0;
    int controlId = 0;

    bool operator==(const Event& other) const {
        return message == other.message && notification == other.notification &&
               controlId == other.controlId;
    }
};

class MessageMap {
public:
    virtual ~MessageMap() = default;
    // Runs the handler of the first entry for `event`, in this table or in its bases. False when
    // none has one. `result` receives what a handler that answers a query returns.
    virtual bool Dispatch(CCmdTarget& target, const Event& event, std::intptr_t& result) const = 0;
};

// The table of one class. The handlers are members of that class, so the table is typed on it and
// calls them without any conversion of member pointers.
template <class Target> class EventTable final : public MessageMap {
public:
    struct Entry {
        Event event;
        void (Target::*action)() = nullptr;           // a plain handler
        void (Target::*controlAction)(int) = nullptr; // told which control sent the command
        IconHandle (Target::*iconQuery)() = nullptr;  // answers with an icon
    };

    EventTable(const MessageMap* base, std::initializer_list<Entry> entries)
        : base_(base), entries_(entries) {}
    // A table whose entries are made from data when the object is built.
    EventTable(const MessageMap* base, std::vector<Entry> entries)
        : base_(base), entries_(std::move(entries)) {}

    bool Dispatch(CCmdTarget& target, const Event& event, std::intptr_t& result) const override {
        Target& self = static_cast<Target&>(target);
        for (const Entry& entry : entries_) {
            if (!(entry.event == event)) {
                continue;
            }
            if (entry.iconQuery != nullptr) {
                result = reinterpret_cast<std::intptr_t>((self.*entry.iconQuery)());
            } else if (entry.controlAction != nullptr) {
                (self.*entry.controlAction)(event.controlId);
            } else {
                (self.*entry.action)();
            }
            return true;
        }
        return base_ != nullptr && base_->Dispatch(target, event, result);
    }

private:
    const MessageMap* base_;
    std::vector<Entry> entries_;
};

// Entries, written in a class's table as MessageEntry(kWmPaint, &CMyDialog::OnPaint) and so on.
template <class Target>
typename EventTable<Target>::Entry MessageEntry(unsigned message, void (Target::*handler)()) {
    typename EventTable<Target>::Entry entry;
    entry.event = Event{message, 0, 0};
    entry.action = handler;
    return entry;
}

template <class Target>
typename EventTable<Target>::Entry IconQueryEntry(unsigned message,
                                                  IconHandle (Target::*handler)()) {
    typename EventTable<Target>::Entry entry;
    entry.event = Event{message, 0, 0};
    entry.iconQuery = handler;
    return entry;
}

template <class Target>
typename EventTable<Target>::Entry CommandEntry(unsigned notification, int controlId,
                                                void (Target::*handler)()) {
    typename EventTable<Target>::Entry entry;
    entry.event = Event{kWmCommand, notification, controlId};
    entry.action = handler;
    return entry;
}

template <class Target>
typename EventTable<Target>::Entry CommandEntry(unsigned notification, int controlId,
                                                void (Target::*handler)(int)) {
    typename EventTable<Target>::Entry entry;
    entry.event = Event{kWmCommand, notification, controlId};
    entry.controlAction = handler;
    return entry;
}

} // namespace gui
