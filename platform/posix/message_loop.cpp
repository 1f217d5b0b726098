/*
 * With no messages to wait for, the pending code goes straight back and PostQuit does nothing.
 */
#include "platform/message_loop.h"

namespace platform {

int RunMessageLoop(int pendingCode) {
    return pendingCode;
}

void PostQuit(int /*code*/) {}

} // namespace platform
