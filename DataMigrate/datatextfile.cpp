/*
 * Writes an export or reads an import line by line through one stdio stream. A non-empty
 * m_tempPath marks the stream as an export, and Close and DropExport go by it. Both open calls
 * first drop an unfinished export and close an import, so one object can be used again. A failed
 * write or read is only remembered: Close reports the first, ReadFailed the second.
 */
#include "datatextfile.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::string Describe(const std::string &path, int err)
{
    return "\"" + path + "\": " + std::strerror(err);
}

} // namespace

DataTextFile::~DataTextFile()
{
    // DropExport must come first: Close alone would rename the unfinished temporary file over the
    // target.
    DropExport();
    std::string ignored;
    Close(ignored);
}

bool DataTextFile::OpenForExport(const std::string &path, std::string &error)
{
    DropExport();
    std::string ignored;
    Close(ignored);
    m_path = path;
    // In the target's own folder, so that the rename cannot cross file systems;
    // mkostemp creates it exclusively and owner-only.
    const std::filesystem::path target(path);
    // For "out/data.txt" this is "out/.data.txt.XXXXXX"; mkostemp replaces the X's in place, so
    // `temp` then holds the real name.
    std::string temp =
        (target.parent_path() / ("." + target.filename().string() + ".XXXXXX")).string();
    const int fd = ::mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0) {
        error = "cannot create " + Describe(path, errno);
        return false;
    }
    m_file = ::fdopen(fd, "wb");
    if (!m_file) {
        error = "cannot create " + Describe(path, errno);
        ::close(fd);
        ::unlink(temp.c_str());
        return false;
    }
    m_tempPath = temp;
    // DropExport leaves this flag alone, so a failed write in a dropped export would otherwise
    // count against the new one.
    m_writeFailed = false;
    return true;
}

bool DataTextFile::OpenForImport(const std::string &path, std::string &error)
{
    DropExport();
    std::string ignored;
    Close(ignored);
    m_path = path;
    // Without O_NONBLOCK, opening a FIFO waits for a writer.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        error = "cannot open " + Describe(path, errno);
        return false;
    }
    struct stat st
    {
    };
    // Checked on the open descriptor, so the answer holds for the very file that is read, even if
    // the path changes meanwhile.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        error = "cannot import \"" + path + "\": not a regular file";
        ::close(fd);
        return false;
    }
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0 ||
        !(m_file = ::fdopen(fd, "rb"))) {
        error = "cannot open " + Describe(path, errno);
        ::close(fd);
        return false;
    }
    return true;
}

void DataTextFile::WriteLine(const std::string &text)
{
    if (!m_file)
        return;
    // Once set, the flag makes Close delete the temporary file instead of renaming it, even if
    // later lines go through.
    if (std::fwrite(text.data(), 1, text.size(), m_file) != text.size() ||
        std::fwrite("\r\n", 1, 2, m_file) != 2)
        m_writeFailed = true;
}

bool DataTextFile::NextLine(std::string &line)
{
    if (!m_file || m_readErrno != 0)
        return false;
    // getline returns -1 both at the end and on an error; clearing errno keeps an older value from
    // being reported as the cause.
    errno = 0;
    const ssize_t n = ::getline(&m_line, &m_lineCapacity, m_file);
    if (n < 0) {
        if (std::ferror(m_file))
            m_readErrno = errno != 0 ? errno : EIO;
        return false;
    }
    // Only one CR goes with the LF: "a\r\n" has n = 3 and ends at 1, while "a\r\r\n" keeps a CR.
    std::size_t end = static_cast<std::size_t>(n);
    if (end > 0 && m_line[end - 1] == '\n')
        --end;
    if (end > 0 && m_line[end - 1] == '\r')
        --end;
    line.assign(m_line, end);
    return true;
}

bool DataTextFile::ReadFailed(std::string &error) const
{
    if (m_readErrno == 0)
        return false;
    error = "cannot read " + Describe(m_path, m_readErrno);
    return true;
}

bool DataTextFile::Rewind(std::string &error)
{
    if (!m_file)
        return false;
    if (std::fseek(m_file, 0, SEEK_SET) != 0) {
        error = "cannot read " + Describe(m_path, errno);
        return false;
    }
    // fseek clears only the end-of-file mark; an error mark left behind would make NextLine take
    // the next end of file for a failure.
    std::clearerr(m_file);
    m_readErrno = 0;
    return true;
}

bool DataTextFile::Close(std::string &error)
{
    std::free(m_line);
    m_line = nullptr;
    m_lineCapacity = 0;
    m_readErrno = 0;
    if (!m_file)
        return true;
    const bool exporting = !m_tempPath.empty();
    // The data must be on the disk before the rename makes it the file: after
    // a crash the target is either the old file or the whole new one.
    const bool flushed = std::fflush(m_file) == 0 && (!exporting || ::fsync(::fileno(m_file)) == 0);
    // Saved at once, as fclose may change errno.
    const int flushErrno = errno;
    const bool closed = std::fclose(m_file) == 0;
    const int closeErrno = errno;
    m_file = nullptr;
    if (!exporting)
        return true;
    const std::string temp = std::move(m_tempPath);
    m_tempPath.clear();
    if (m_writeFailed || !flushed || !closed) {
        // The failed write's own errno is gone; the flush or close repeats it.
        error = "cannot write " + Describe(m_path, !flushed ? flushErrno : closeErrno);
        m_writeFailed = false;
        ::unlink(temp.c_str());
        return false;
    }
    if (::rename(temp.c_str(), m_path.c_str()) != 0) {
        error = "cannot replace " + Describe(m_path, errno);
        ::unlink(temp.c_str());
        return false;
    }
    // The rename itself reaches the disk with its folder.
    const std::filesystem::path folder = std::filesystem::path(m_path).parent_path();
    const int dir =
        ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return true;
}

void DataTextFile::DropExport()
{
    if (m_tempPath.empty())
        return;
    if (m_file)
        std::fclose(m_file);
    // The destructor and the open calls go on to Close, which must not close this stream again.
    m_file = nullptr;
    ::unlink(m_tempPath.c_str());
    m_tempPath.clear();
}
