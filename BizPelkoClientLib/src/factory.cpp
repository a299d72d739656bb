#include "BizPelkoClientLib.h"
#include "BizPelkoClientLibTestHooks.h"

CppSQLite3Exception::CppSQLite3Exception(int code, const std::string& text)
    : m_code(code), m_message(text)
{
}

CppSQLite3Exception::~CppSQLite3Exception() = default;

IBizPelko* CreatePelko(const char*, int, bool)
{
    return nullptr;
}

int DestroyPelko(IBizPelko*)
{
    return -1;
}

void BizPelkoTestOnly_SetStoreFolder(const char*)
{
}
