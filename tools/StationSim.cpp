// station_sim: plays the acquisition station for VentrixDravik's automatic mode.
//
//   station_sim [options] CHROMATOGRAM   creates the station block, starts the program as the
//                                        station does ("/N=", "/R", "/A", "/F="), waits and
//                                        prints the outcome the program left in the block
//   station_sim --demo FOLDER            writes a demo program folder and prints the
//                                        chromatogram of its last analysis
//   station_sim --demo-window FOLDER     writes the main window's demo program folder and
//                                        prints the program in it
// Options:
//   --instrument N     instrument 0..7 (default 0)
//   --after            "/R": the run follows an analysis
//   --additional       "/A": an additional analysis (with --after)
//   --earliest T       the station's earliest time for the instrument, "YYYY-MM-DD hh:mm"
//   --program PATH     the program to start (default: VentrixDravik beside this tool)
//   --block NAME       the block's name (default: the station's; the program itself always
//                      opens the station's name)
// While it keeps its block it holds the lock the end-to-end tests hold over theirs
// (tests/support/StationBlockLock.h), waiting for it first when another process has it.
// Exit status: 0 when the program reported its outcome, 1 when it did not, 2 on bad use.

#include <cstdio>
#include <cstring>
#include <exception>
#include <string>
#include <vector>

#include "base/DayDate.h"
#include "base/TextUtil.h"
#include "platform/ProcessStart.h"
#include "platform/ProgramFolder.h"
#include "platform/SharedMemory.h"
#include "platform/StationBlock.h"
#include "tests/support/StationBlockLock.h"
#include "tools/DemoFolder.h"

namespace {

using testsupport::kStationBlockName;

struct Options {
    int instrument = 0;
    bool after = false, additional = false;
    bool earliestSet = false;
    double earliest = 0;
    std::string program, block = kStationBlockName, chrom, demo, windowDemo;
};

int usage(const char* why) {
    std::fprintf(stderr, "station_sim: %s\n", why);
    std::fprintf(
        stderr,
        "использование: station_sim [--instrument N] [--after] [--additional] [--earliest \"ГГГГ-ММ-ДД чч:мм\"]\n"
        "                           [--program ПУТЬ] [--block ИМЯ] ХРОМАТОГРАММА\n"
        "               station_sim --demo ПАПКА\n"
        "               station_sim --demo-window ПАПКА\n");
    return 2;
}

bool parseEarliest(const std::string& text, double& out) {
    base::DateTimeParts p;
    if (std::sscanf(text.c_str(), "%d-%d-%d %d:%d", &p.year, &p.month, &p.day, &p.hour, &p.minute) != 5) return false;
    return base::encodeDateTime(p, out);
}

const char* codeMeaning(int code) {
    switch (code) {
        case 0: return "для расчета не хватает хроматограмм";
        case 1: return "результат не удовлетворяет нормам";
        case 2: return "результат удовлетворяет нормам";
        case 3: return "хроматограмма не прочитана";
        case 4: return "расчет не выполнен";
        default: return "неизвестный код";
    }
}

// The block's view of the outcome, read through the program's own accessors.
int printOutcome(const std::string& blockName, int i) {
    platform::StationBlock block;
    if (!block.open(blockName)) {
        std::printf("Блок станции недоступен\n");
        return 1;
    }
    const bool done = block.DoneFlag(i) != 0;  // read first: it publishes the fields below
    std::printf("Прибор: %d\n", i + 1);
    std::printf("Расчет завершен: %s\n", done ? "да" : "нет");
    if (!done) return 1;
    const int code = block.stateCode(i);
    std::printf("Код: %d (%s)\n", code, codeMeaning(code));
    std::printf("Сообщение: %s\n", block.ResultText(i).c_str());
    std::printf("Текущий файл станции использован: %s\n", block.CurrentFileUsed(i) ? "да" : "нет");
    for (int k = 0; k < 3; ++k) {
        const std::string input = block.inputFileName(i, k);
        if (input.empty()) continue;
        std::printf("Файл %d: %s -> %s%s\n", k + 1, input.c_str(), block.outputFileName(i, k).c_str(),
                    block.NameChanged(i, k) ? " (имя изменено)" : "");
    }
    return 0;
}

int runStation(const Options& o) {
    // The program answers into the block under the station's name, whatever --block says:
    // while an end-to-end test (or another station_sim) keeps one, this run waits for it
    // instead of replacing it, and keeps others waiting until its own block is gone.
    const testsupport::StationBlockLock lock([] {
        std::fprintf(stderr, "station_sim: блок станции занят другим процессом (тестами), ожидание\n");
        std::fflush(stderr);
    });
    platform::SharedMemory memory;
    if (!memory.create(o.block, platform::StationBlock::kMinimumSize)) {
        std::fprintf(stderr, "station_sim: не удалось создать блок станции %s\n", o.block.c_str());
        return 1;
    }
    const base::ByteView block(memory.data(), memory.size());
    block.writeI32(platform::StationBlock::kStationInstrument, o.instrument);
    block.writeI32(platform::StationBlock::kStationInstrumentCount, 1);
    const std::size_t i = static_cast<std::size_t>(o.instrument);
    block.writeText(platform::StationBlock::kCurrentFileNames + i * platform::StationBlock::kPathWidth,
                    platform::StationBlock::kPathWidth, o.chrom);
    if (o.earliestSet) {
        block.writeU8(platform::StationBlock::kEarliestTimeSet + i, 1);
        block.writeF64(platform::StationBlock::kEarliestTime + 8 * i, o.earliest);
    }

    std::vector<std::string> args = {o.program, "/N=" + std::to_string(o.instrument)};
    if (o.after) args.push_back("/R");
    if (o.additional) args.push_back("/A");
    args.push_back("/F=" + o.chrom);
    std::printf("Запуск: %s", o.program.c_str());
    for (std::size_t k = 1; k < args.size(); ++k)
        std::printf(" %s", args[k].c_str());
    std::printf("\n");

    const platform::ProcessStart start = platform::startProcess(o.program, args);
    if (!start.started) {
        std::fprintf(stderr, "station_sim: программа не запущена: %s\n", start.message.c_str());
        return 1;
    }
    const int status = platform::waitForProcess(start.pid);
    std::printf("Программа завершилась с кодом %d\n", status);
    return printOutcome(o.block, o.instrument);
}

}  // namespace

int main(int argc, char** argv) {
    Options o;
    o.program = platform::executableFolder() + "VentrixDravik";
    for (int k = 1; k < argc; ++k) {
        const std::string a = argv[k];
        auto value = [&]() -> std::string { return k + 1 < argc ? argv[++k] : std::string(); };
        if (a == "--instrument") {
            const std::string v = value();
            if (v.size() != 1 || v[0] < '0' || v[0] > '7') return usage("прибор - цифра от 0 до 7");
            o.instrument = v[0] - '0';
        } else if (a == "--after") {
            o.after = true;
        } else if (a == "--additional") {
            o.additional = true;
        } else if (a == "--earliest") {
            if (!parseEarliest(value(), o.earliest)) return usage("время задается как \"ГГГГ-ММ-ДД чч:мм\"");
            o.earliestSet = true;
        } else if (a == "--program") {
            o.program = value();
        } else if (a == "--block") {
            o.block = value();
        } else if (a == "--demo") {
            o.demo = value();
        } else if (a == "--demo-window") {
            o.windowDemo = value();
        } else if (base::startsWith(a, "--")) {
            return usage(("неизвестный параметр " + a).c_str());
        } else {
            o.chrom = a;
        }
    }
    try {
        if (!o.windowDemo.empty()) {
            std::printf("%s\n", stationsim::writeWindowDemoFolder(o.windowDemo, o.program).c_str());
            return 0;
        }
        if (!o.demo.empty()) {
            const stationsim::DemoFolder demo = stationsim::writeDemoFolder(o.demo, o.program);
            std::printf("%s\n", demo.givenChrom.c_str());
            return 0;
        }
        if (o.chrom.empty()) return usage("не задана хроматограмма");
        if (o.block.empty()) return usage("пустое имя блока");
        return runStation(o);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "station_sim: %s\n", e.what());
        return 1;
    }
}
