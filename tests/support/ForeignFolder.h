#pragma once
// A folder that is not ours, holding files that are: the acquisition folder a station shares,
// where we may write the chromatograms but not create files beside them. As the superuser,
// who may create files anywhere, the writer is an ordinary user in a forked child
// (becomeWriter); otherwise the folder simply loses its write bits.

#include <string>

namespace testsupport {

class ForeignFolder {
public:
    // Makes `<parent>shared/` (the foreign folder) and `<parent>program/` (the writer's own).
    explicit ForeignFolder(const std::string& parent);
    ~ForeignFolder();
    ForeignFolder(const ForeignFolder&) = delete;
    ForeignFolder& operator=(const ForeignFolder&) = delete;

    const std::string& folder() const { return folder_; }
    const std::string& programFolder() const { return program_; }
    std::string file(const std::string& name) const { return folder_ + name; }

    // Gives a file in the folder to the writer (write permission included).
    static void giveToWriter(const std::string& path);
    // Gives a folder and everything in it to the writer: the folder a program runs from.
    static void giveTreeToWriter(const std::string& folder);
    // From now on the writer may not create files in the folder.
    void seal();
    // Called first in the child that writes.
    static void becomeWriter();
    // Whether the writer is another user than this process's (it is as the superuser).
    static bool writerIsAnotherUser();

private:
    std::string folder_;
    std::string program_;
};

}  // namespace testsupport
