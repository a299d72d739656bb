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

    // Starts a new file readable by its owner only (it holds device passwords).
    // The lines go to a temporary file beside `path`; Close puts it in place of
    // any old file, which stays as it was until then. False, with `error` set,
    // when it cannot.
    bool OpenForExport(const std::string &path, std::string &error);
    // Opens an existing regular file for reading (anything else, a FIFO or a
    // device, could block or never end). False, with `error` set, when it cannot.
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
    // Starts reading lines at the start again.
    void Rewind() { m_position = 0; }
    // Closes the file. An export is synced to the disk and then renamed over
    // the target: false, with `error` set, when anything written was lost, and
    // then the old file is left as it was. A file object that goes out of
    // scope without Close drops an unfinished export.
    bool Close(std::string &error);

private:
    void DropExport();

    std::string m_path;
    // The export's temporary file; empty while importing.
    std::string m_tempPath;
    std::FILE *m_file = nullptr;
    bool m_writeFailed = false;
    std::string m_data;
    std::size_t m_position = 0;
};
