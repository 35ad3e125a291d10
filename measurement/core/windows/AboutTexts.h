#pragma once
// What the About window shows: the program's name, version and build date, and the
// maker's contact block.

#include <array>
#include <string>
#include <string_view>

namespace measurement::about {

inline constexpr std::string_view kCaption = "О программе";
inline constexpr std::string_view kProgramTitle = "VentrixDravik v.1.2";

// "версия 1.2.0.3"
std::string versionLabelText();
// "01.07.2021г"
std::string dateLabelText();

// The contact block. These are the installation's values; set them for the maker.
inline constexpr std::array<std::string_view, 3> kAddressLines = {
    "Разработчик: лаборатория газовой хроматографии",
    "Почтовый адрес: уточните у поставщика",
    "Телефоны: уточните у поставщика",
};

struct AboutLink {
    std::string_view objectName;
    std::string_view caption;
    std::string_view address;  // a web address or an e-mail address
    bool mail;
};

inline constexpr std::array<AboutLink, 4> kLinks = {{
    {"LMDLabelWeb", "www.ventrix.example", "http://www.ventrix.example/", false},
    {"LMDLabelMail1", "info@ventrix.example", "info@ventrix.example", true},
    {"LMDLabelMail2", "support@ventrix.example", "support@ventrix.example", true},
    {"LMDLabelMail3", "sales@ventrix.example", "sales@ventrix.example", true},
}};

// What a link label hands the desktop: the web address, or "mailto:" + the mail address.
std::string linkTarget(const AboutLink& link);

}  // namespace measurement::about
