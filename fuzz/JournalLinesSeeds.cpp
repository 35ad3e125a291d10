// Writes the seed day files of the journal reader's fuzzer into the folder given, made by
// the journal's own line writer.

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "journal/TChromLogMaker.h"
#include "platform/FileHandle.h"

namespace {

// Builds one journal line the way the program writes it: fills an event with the given time, code,
// text and value, with Device fixed at 1, and lets TChromLogMaker format it. The CR LF is appended
// here because the fuzzer splits on LF and then drops one trailing CR, so every seed line decodes
// as its bare text.
std::string line(double when, int code, const std::string& text, double value = 0) {
    journal::TChromLogMaker maker;
    journal::TChromEvent e;
    e.DateTime = when;
    e.Code = code;
    e.Value = value;
    e.Text = text;
    e.Device = 1;
    maker.SetEnabled(false);  // only the line is wanted, not a file
    maker.SetNewEvent(e);
    return maker.GetLogString() + "\r\n";
}

}  // namespace

// Takes exactly one argument, the corpus folder. Exits with 2 on wrong usage, 1 at the first seed
// that cannot be written (earlier seeds stay written), and 0 otherwise.
int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <corpus folder>\n", argv[0]);
        return 2;
    }
    std::vector<std::pair<std::string, std::string>> seeds;
    // Each seed's first line is what the fuzzer reads as a day file's name; only the lines after
    // it come from the writer.
    seeds.emplace_back("day", "17-12-2025\n" + line(46008.4, 1, "Запуск программы") +
                                  line(46008.5, 2, "Выполнен расчет по МВИ №1-08, файлы: 0003.chr, 0002.chr", 1.5) +
                                  line(46008.75, 8, "Ошибка чтения файла хроматограммы 0004.chr"));
    seeds.emplace_back("midnight", "1-1-2024\n" + line(45292.0, 11, "Изменилась структура настроек программы"));
    // Written by hand, without the writer: a line of four bare tabs gives only empty fields, and
    // "1,5" puts a comma in the first field, a layout the writer does not produce.
    seeds.emplace_back("fields", "31-2-2021\n\t\t\t\t\r\n1,5\t2\t3\t4\tx\t\t\r\n");

    // Files are named seed_<name>, with no extension, directly inside the given folder.
    const std::string out = std::string(argv[1]) + "/";
    for (const auto& [name, bytes] : seeds) {
        if (!platform::writeWholeFile(out + "seed_" + name, bytes.data(), bytes.size())) {
            std::fprintf(stderr, "%s: not written\n", name.c_str());
            return 1;
        }
    }
    return 0;
}
