# Runs the mailbox check as the product build would: cmake [-DADDRESS=...] -P this file; without
# an address, the placeholder.
include(${CMAKE_CURRENT_LIST_DIR}/../../cmake/KestroSupportMailbox.cmake)
if(NOT DEFINED ADDRESS)
    set(ADDRESS "${KESTRO_SUPPORT_MAILBOX_PLACEHOLDER}")
endif()
kestro_check_support_mailbox("${ADDRESS}" TRUE)
