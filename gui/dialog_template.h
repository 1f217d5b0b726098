#pragma once
// A dialog template as data: what the resource script says about a dialog and its controls. The
// headless dialog backend builds its controls from it, so they have the identifiers, kinds,
// styles, groups and captions of the real dialog.
#include <cstdint>
#include <string>
#include <vector>

namespace gui {

inline constexpr int kNoControlId = -1; // a control the program never addresses (IDC_STATIC)

struct DialogControlTemplate {
    int id = kNoControlId;
    std::u16string className; // "Button", "ListBox", "Edit", "Static"
    std::uint32_t style = 0;  // WS_CHILD and WS_VISIBLE included, as the resource holds them
    std::uint32_t exStyle = 0;
    std::u16string text; // as written in the template: "&&" stands for one ampersand
    int x = 0;           // position and size in dialog units
    int y = 0;
    int cx = 0;
    int cy = 0;
};

struct DialogTemplate {
    int id = 0;
    std::uint32_t style = 0;
    std::uint32_t exStyle = 0;
    std::u16string caption;
    std::u16string fontName;
    int pointSize = 0;
    int weight = 0;
    bool italic = false;
    int charset = 0;
    int x = 0;
    int y = 0;
    int cx = 0;
    int cy = 0;
    std::vector<DialogControlTemplate> controls; // in template order, which is the tab order
};

} // namespace gui
