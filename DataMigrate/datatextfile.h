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
    // The next line without its line end, read from the file as it is asked
    // for: only the current line is held, however large the file. False when
    // no line is left or the file could not be read (ReadFailed tells, with
    // `error` set). A last line without a line end is returned like any other.
    bool NextLine(std::string &line);
    bool ReadFailed(std::string &error) const;
    // Starts reading lines at the start again; false, with `error` set, when
    // it cannot.
    bool Rewind(std::string &error);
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
    int m_readErrno = 0;    // of a read that failed
    char *m_line = nullptr; // getline's buffer
    std::size_t m_lineCapacity = 0;
};
