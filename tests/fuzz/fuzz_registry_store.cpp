// Feeds any bytes to the registry file reader. Beyond not crashing, a file it accepts must stay
// readable once a key is added to it, with every key it held before and the new one.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/registry/store/registry_store.h"

namespace store = platform::registry_store;

namespace {

void Require(bool condition) {
    if (!condition)
        std::abort();
}

// Touches every value so that the sanitizer sees any read out of bounds.
void Walk(const store::Document& document) {
    for (const store::Key& key : document.keys) {
        Require(store::IsValidKeyPath(key.path));
        Require(store::FindKey(document, key.path) == &key);
        Require(store::KeyExists(document, key.path));
        for (const store::Value& value : key.values) {
            const store::Value* found = store::FindValue(key, value.name);
            Require(found != nullptr);
            volatile uint8_t sink = 0;
            for (const uint8_t byte : found->data)
                sink = sink ^ byte;
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const store::ParseResult parsed = store::Parse(bytes);
    if (!parsed.ok) {
        Require(!parsed.problem.empty());
        return 0;
    }
    Walk(parsed.document);

    const std::u16string added = u"HKEY_LOCAL_MACHINE\\SOFTWARE\\Fuzz\\Added";
    const std::string extended = store::AppendSection(bytes, parsed.document, added);
    Require(extended.compare(0, bytes.size(), bytes) == 0);
    const store::ParseResult reread = store::Parse(extended);
    Require(reread.ok);
    Require(store::KeyExists(reread.document, added));
    for (const store::Key& key : parsed.document.keys) {
        const store::Key* again = store::FindKey(reread.document, key.path);
        Require(again != nullptr);
        Require(again->values.size() == key.values.size());
    }
    return 0;
}
