#pragma once

#include <cstdio>
#include <string>

// The migration text file for one export or one import: 8-bit lines, written
// with CR LF; when read, a line ends at LF and a CR before it is dropped.
class DataTextFile
{
public:
    DataTextFile() = default;
    ~DataTextFile();
    DataTextFile(const DataTextFile &) = delete;
    DataTextFile &operator=(const DataTextFile &) = delete;

    // Replaces any old file with a new, empty one readable by its owner only
    // (it holds device passwords). False, with `error` set, when it cannot.
    bool OpenForExport(const std::string &path, std::string &error);
    // Opens an existing file for reading. False, with `error` set, when it cannot.
    bool OpenForImport(const std::string &path, std::string &error);
    bool IsOpen() const { return m_file != nullptr; }
    const std::string &Path() const { return m_path; }

    // Appends the text and a line end; does nothing when the file is not open.
    void WriteLine(const std::string &text);
    // Reads the whole file and starts reading lines at its start.
    bool ReadAll(std::string &error);
    // The next line without its line end; false when no line is left. A last
    // line without a line end is returned like any other.
    bool NextLine(std::string &line);
    // Closes the file; false, with `error` set, when something written was lost.
    bool Close(std::string &error);

private:
    std::string m_path;
    std::FILE *m_file = nullptr;
    bool m_writeFailed = false;
    std::string m_data;
    std::size_t m_position = 0;
};
