# The address the English dialog's hint names. The default is a placeholder that reaches nobody,
# so the product build says so at configure time until the real address is set.
set(KESTRO_SUPPORT_MAILBOX_PLACEHOLDER "erl-support@kestro.example")

# Stops on an address that cannot stand in a C++ string literal as it is; warns when the product
# (`product` true: the 32-bit Windows build) would ship the placeholder.
function(kestro_check_support_mailbox address product)
    if(NOT address MATCHES "^[^\"\\\\]+$")
        message(FATAL_ERROR "KESTRO_SUPPORT_MAILBOX must be a plain address without quotes or "
                            "backslashes: \"${address}\"")
    endif()
    if(product AND address STREQUAL KESTRO_SUPPORT_MAILBOX_PLACEHOLDER)
        message(WARNING "KESTRO_SUPPORT_MAILBOX is still the placeholder \"${address}\": the "
                        "English dialog would ask users to mail a mailbox nobody reads. Set the "
                        "real one: for a release, KESTRO_SUPPORT_MAILBOX=support@example.com bash "
                        "scripts/release.sh; for this build, cmake --preset win32 "
                        "-DKESTRO_SUPPORT_MAILBOX=support@example.com")
    endif()
endfunction()
