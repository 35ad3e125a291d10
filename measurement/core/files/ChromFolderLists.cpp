#include "measurement/core/files/ChromFolderLists.h"

#include <algorithm>
#include <memory>
#include <stdexcept>
#include <vector>

#include "base/Cp1251.h"
#include "base/TextUtil.h"
#include "journal/BuildFileList.h"
#include "measurement/core/files/ChromHeader.h"
#include "platform/FileHandle.h"

namespace measurement {

bool isChromFileName(std::string_view fileName) {
    const std::size_t dot = fileName.rfind('.');
    return dot != std::string_view::npos && fileName.substr(dot).starts_with(".chr");
}

SelectionList chromSelectionList(CalculationKind kind, int mixture) {
    if (kind == ControlKind::Measurement) return SelectionList::Calc;
    if (kind == ControlKind::Accuracy) return SelectionList::Accuracy;
    if (mixture < 0 || mixture > 2) throw std::out_of_range("calibration mixture outside 0..2");
    return static_cast<SelectionList>(static_cast<int>(SelectionList::Grad1) + mixture);
}

ChromFolderLists::ChromFolderLists(StateImage& state, ChromLists& lists) : state_(state), lists_(lists) {}

ChromFolderLists::ChromFolderLists(StateImage& state)
    : state_(state), ownLists_(std::make_unique<ChromLists>()), lists_(*ownLists_) {}

namespace {

// The positions the state remembers selected in a list: what a scan selects again.
struct RememberedSelection {
    std::int32_t count = 0;
    std::array<std::int32_t, statelayout::kMaxSelected> positions{};
    bool operator==(const RememberedSelection&) const = default;
};

RememberedSelection rememberedSelection(const StateImage& state, SelectionList which) {
    RememberedSelection r;
    // A count outside 0..10 remembers nothing, as the state file's repair would make it.
    r.count = state.selCount(which);
    if (r.count < 0 || r.count > statelayout::kMaxSelected) r.count = 0;
    for (int k = 0; k < r.count; ++k)
        r.positions[static_cast<std::size_t>(k)] = state.selected(which, k);
    return r;
}

}  // namespace

int ChromFolderLists::listedCount(SelectionList which) const { return listed_.at(slot(which)); }

int ChromFolderLists::ScanChromFolder(const std::string& folder, CalculationKind kind, int mixture) {
    const SelectionList which = chromSelectionList(kind, mixture);
    ChromList& target = list(which);
    // The whole refill reaches the list's observers as one change.
    const ChromList::Update update(target);
    target.clear(folder);
    // Whether the stored folder vanished before start-up or after it was chosen, the list
    // stays empty: its count must not promise lines the list does not hold.
    listed_[slot(which)] = 0;
    scanEnds_[slot(which)] = ScanEnd::None;
    // Before the listing: a file the station adds while the folder is read changes the stamp.
    stamps_[slot(which)] = platform::folderStamp(folder);
    if (!stamps_[slot(which)].exists) {
        scanEnds_[slot(which)] = ScanEnd::NoFolder;
        return 0;
    }

    cursor_.BeginWaitCursor();
    std::vector<std::string> names;
    int listed = 0;
    // One buffer for the whole scan: the path and the header are made once, not per file.
    const auto buffer = std::make_unique<ScanBuffer>();
    buffer->path = base::withTrailingSlash(folder);
    const std::size_t folderLength = buffer->path.size();
    buffer->folder.openFolder(buffer->path);
    // Every entry, hidden and read-only ones and folders too; a folder is refused by the open.
    if (journal::BuildFileList(buffer->path + "*.chr*", journal::kFileAttrAny, names)) {
        target.reserve(names.size());
        for (const std::string& name : names) {
            if (isChromFileName(name) && addChromListItem(*buffer, folderLength, name, which) == kChromListed) ++listed;
        }
    }
    listed_[slot(which)] = listed;
    scanEnds_[slot(which)] = ScanEnd::Listed;
    cursor_.EndWaitCursor();
    return listed;
}

ChromListResult ChromFolderLists::AddChromListItem(const std::string& folder, const std::string& fileName,
                                                   CalculationKind kind, int mixture) {
    ScanBuffer buffer;
    buffer.path = base::withTrailingSlash(folder);
    return addChromListItem(buffer, buffer.path.size(), fileName, chromSelectionList(kind, mixture));
}

ChromListResult ChromFolderLists::addChromListItem(ScanBuffer& buffer, std::size_t folderLength,
                                                   const std::string& fileName, SelectionList which) {
    if (!base::encodableCp1251(fileName)) return kChromNotListable;

    const bool inFolder = buffer.folder.isOpen();
    if (!inFolder) {
        buffer.path.resize(folderLength);
        buffer.path += fileName;
    }
    // Opened for reading and writing as the calculation will open it; a read-only file
    // could never take its report, so it is not offered. One read of the whole record:
    // what the first 1000 bytes and then the stored header size would give, without a
    // second trip to the file. Every byte the file does not give (past its end, past the
    // stored header beyond the first 1000) reads as zero.
    ChromHeader& header = buffer.header;
    const std::int64_t got =
        inFolder ? header.readFromFileIn(buffer.folder, fileName, platform::HeadAccess::ReadWriteNotReadOnly)
                 : header.readFromFile(buffer.path, platform::HeadAccess::ReadWriteNotReadOnly);
    if (got < static_cast<std::int64_t>(kFirstReadSize)) return kChromNotListable;
    if (!header.hasVentrixSignature()) return kChromNotListable;
    if (header.version() < kMinListedVersion) return kChromOlderLayout;
    // The stored size taken as unsigned: a negative one reads the whole record.
    const std::size_t headerBytes =
        std::min<std::size_t>(static_cast<std::uint32_t>(header.headerSize()), ChromHeader::kSize);
    if (static_cast<std::size_t>(got) < headerBytes) return kChromNotListable;
    header.clearFrom(std::max(headerBytes, kFirstReadSize));
    if (header.listGateB() == 0 || header.listGateC() != 0 || header.listGateA() != 0) return kChromNotListable;

    ChromList& target = list(which);
    // Positions, not names, are remembered: the line now at a remembered position is selected.
    const std::size_t position = target.lineCount();
    bool selected = false;
    const RememberedSelection remembered = rememberedSelection(state_, which);
    for (int k = 0; k < remembered.count; ++k) {
        const std::int32_t p = remembered.positions[static_cast<std::size_t>(k)];
        if (p >= 0 && static_cast<std::size_t>(p) == position) selected = true;
    }
    target.append({fileName, {header.dateText(), header.timeText(), chromListSampleText(header.sampleText())}},
                  selected);
    return kChromListed;
}

std::string ChromFolderLists::storedFolder(SelectionList which) const {
    switch (which) {
        case SelectionList::Calc: return state_.CalcFolder();
        case SelectionList::Grad1: return state_.GradFolder1();
        case SelectionList::Grad2: return state_.GradFolder2();
        case SelectionList::Grad3: return state_.GradFolder3();
        case SelectionList::Accuracy: return state_.AccuracyFolder();
    }
    return {};
}

namespace {

struct ListScan {
    SelectionList which;
    CalculationKind kind;
    int mixture;
};

constexpr std::array<ListScan, 5> kScanOrder = {{
    {SelectionList::Calc, ControlKind::Measurement, 0},
    {SelectionList::Grad1, ControlKind::Calibration, 0},
    {SelectionList::Grad2, ControlKind::Calibration, 1},
    {SelectionList::Grad3, ControlKind::Calibration, 2},
    {SelectionList::Accuracy, ControlKind::Accuracy, 0},
}};

}  // namespace

void ChromFolderLists::scanStoredFolders() {
    for (const ListScan& s : kScanOrder)
        ScanChromFolder(storedFolder(s.which), s.kind, s.mixture);
}

void ChromFolderLists::scanStoredFolder(SelectionList which) {
    for (const ListScan& s : kScanOrder)
        if (s.which == which) ScanChromFolder(storedFolder(s.which), s.kind, s.mixture);
}

void ChromFolderLists::takeStoredScans(const std::array<ChromFolderLists*, 5>& scanned) {
    for (const ListScan& s : kScanOrder) {
        const std::size_t i = slot(s.which);
        ChromFolderLists* from = scanned[i];
        const std::string folder = storedFolder(s.which);
        // A folder missing then may have appeared since: only a listed one is compared.
        const bool same = from && from != this && from->scanEnds_[i] == ScanEnd::Listed &&
                          from->list(s.which).folder() == folder && from->storedFolder(s.which) == folder &&
                          rememberedSelection(from->state_, s.which) == rememberedSelection(state_, s.which) &&
                          platform::folderUnchanged(from->stamps_[i], platform::folderStamp(folder));
        if (!same) {
            ScanChromFolder(folder, s.kind, s.mixture);
            continue;
        }
        // As ScanChromFolder tells it: one change of the lines, the wait cursor inside it.
        ChromList& target = list(s.which);
        const ChromList::Update update(target);
        target.takeLines(from->list(s.which));
        listed_[i] = from->listed_[i];
        scanEnds_[i] = from->scanEnds_[i];
        stamps_[i] = from->stamps_[i];
        from->listed_[i] = 0;
        from->scanEnds_[i] = ScanEnd::None;
        if (scanEnds_[i] == ScanEnd::Listed) {
            cursor_.BeginWaitCursor();
            cursor_.EndWaitCursor();
        }
    }
}

void ChromFolderLists::refreshLists() {
    for (const ListScan& s : kScanOrder) {
        state_.setSelCount(s.which, 0);
        ScanChromFolder(storedFolder(s.which), s.kind, s.mixture);
    }
}

}  // namespace measurement
