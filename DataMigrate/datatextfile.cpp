#include "datatextfile.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace {

std::string Describe(const std::string &path, int err)
{
    return "\"" + path + "\": " + std::strerror(err);
}

} // namespace

DataTextFile::~DataTextFile()
{
    std::string ignored;
    Close(ignored);
}

bool DataTextFile::OpenForExport(const std::string &path, std::string &error)
{
    std::string ignored;
    Close(ignored);
    m_path = path;
    // Each export starts an empty file. Creating it exclusively after the
    // unlink means the new file is ours, with our mode, and no link is followed.
    if (::unlink(path.c_str()) != 0 && errno != ENOENT) {
        error = "cannot replace " + Describe(path, errno);
        return false;
    }
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) {
        error = "cannot create " + Describe(path, errno);
        return false;
    }
    m_file = ::fdopen(fd, "wb");
    if (!m_file) {
        error = "cannot create " + Describe(path, errno);
        ::close(fd);
        return false;
    }
    m_writeFailed = false;
    return true;
}

bool DataTextFile::OpenForImport(const std::string &path, std::string &error)
{
    std::string ignored;
    Close(ignored);
    m_path = path;
    m_file = std::fopen(path.c_str(), "rbe");
    if (!m_file) {
        error = "cannot open " + Describe(path, errno);
        return false;
    }
    return true;
}

void DataTextFile::WriteLine(const std::string &text)
{
    if (!m_file)
        return;
    if (std::fwrite(text.data(), 1, text.size(), m_file) != text.size() ||
        std::fwrite("\r\n", 1, 2, m_file) != 2)
        m_writeFailed = true;
}

bool DataTextFile::ReadAll(std::string &error)
{
    m_data.clear();
    m_position = 0;
    if (!m_file)
        return false;
    char chunk[65536];
    std::size_t got;
    while ((got = std::fread(chunk, 1, sizeof chunk, m_file)) > 0)
        m_data.append(chunk, got);
    if (std::ferror(m_file)) {
        error = "cannot read " + Describe(m_path, errno);
        return false;
    }
    return true;
}

bool DataTextFile::NextLine(std::string &line)
{
    if (m_position >= m_data.size())
        return false;
    std::size_t end = m_data.find('\n', m_position);
    const std::size_t next = end == std::string::npos ? m_data.size() : end + 1;
    if (end == std::string::npos)
        end = m_data.size();
    if (end > m_position && m_data[end - 1] == '\r')
        --end;
    line.assign(m_data, m_position, end - m_position);
    m_position = next;
    return true;
}

bool DataTextFile::Close(std::string &error)
{
    m_data.clear();
    m_data.shrink_to_fit();
    m_position = 0;
    if (!m_file)
        return true;
    const bool flushed = std::fflush(m_file) == 0;
    const int flushErrno = errno;
    const bool closed = std::fclose(m_file) == 0;
    const int closeErrno = errno;
    m_file = nullptr;
    if (m_writeFailed || !flushed || !closed) {
        error = "cannot write " + Describe(m_path, !flushed ? flushErrno : closeErrno);
        m_writeFailed = false;
        return false;
    }
    return true;
}
