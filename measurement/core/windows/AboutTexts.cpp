/*
 * Builds the About window's version and date labels from the program texts, and turns a contact
 * link into what the desktop opens: the plain address, or the address after "mailto:" when the
 * link is a mail link.
 */
#include "measurement/core/windows/AboutTexts.h"

#include "measurement/core/common/ProgramTexts.h"

namespace measurement::about {

std::string versionLabelText() { return std::string(texts::kVersionWord) + std::string(texts::kVersion); }

std::string dateLabelText() { return std::string(texts::kBuildDate); }

std::string linkTarget(const AboutLink& link) {
    return link.mail ? "mailto:" + std::string(link.address) : std::string(link.address);
}

}  // namespace measurement::about
