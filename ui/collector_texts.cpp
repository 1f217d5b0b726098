/*
 * Defines the Korean and English log wording as two aggregates filled by position, so each string
 * must keep the field order of CollectorTexts, and builds the hint texts anew on each call.
 */
#include "ui/collector_texts.h"

#include "ui/support_mailbox.h"

namespace ui {

// Placeholders must match the arguments in number and order: the file line gets the number, then
// the name.
const CollectorTexts kKoreanTexts = {
    u"ERL경로 -> %s",
    u"수집 시작",
    u"  %d: %s",
    u"- File Open Fail",
    u"수집 종료",
    u"%s 에 저장되었습니다.",
    u"%s 을(를) 저장하지 못했습니다.",
    u"선택하신 게임의 경로를 찾을 수 없습니다.",
    u"선택하신 게임의 폴더를 찾지 못하였습니다.",
};

const CollectorTexts kEnglishTexts = {
    u"ERL -> %s",
    u"Start collection...",
    u"  %d: %s",
    u"- File Open Fail",
    u"End collection.",
    u"%s saved.",
    u"Could not save %s.",
    u"Could not find the selected folder.",
    u"Could not find the selected folder.",
};

std::u16string KoreanHint() {
    return u"바탕화면에 저장된 게임가드 ERL 파일을 수집 하신 후 저장된 파일을 1:1 문의를 통해 "
           u"등록 부탁드립니다. ";
}

std::u16string EnglishHint() {
    return std::u16string(u"By collecting the GameGuard ERL Files, please sent to ") +
           kSupportMailbox;
}

} // namespace ui
