/*
 * Builds strings in place, putting separators between parts only: joining "a", "" and "b" with ","
 * gives "a,b".
 */
#include "Classes/kits/NSMutableString+KTExtention.h"

void appendSpace(std::string& text, std::int64_t count) {
    // Tested before the cast, since a negative count would become a huge size_t.
    if (count > 0) text.append(static_cast<std::size_t>(count), ' ');
}
void appendSpace(std::string& text) { text.push_back(' '); }
void appendSpaceIfHasLength(std::string& text) {
    if (!text.empty()) text.push_back(' ');
}
void appendPrefixSpaceString(std::string& text, const std::string& part) {
    if (part.empty()) return;
    appendSpaceIfHasLength(text);
    text += part;
}
void appendString(std::string& text, const std::string& part, const std::string& withPrefixStr) {
    if (part.empty()) return;
    if (!text.empty()) text += withPrefixStr;
    text += part;
}
