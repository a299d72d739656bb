<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
<context>
    <name>PELKO_STORAGE_MODULE::CustomSearchEdit</name>
    <message>
        <source>Search ...</source>
        <translation>搜索 ...</translation>
    </message>
</context>
<context>
    <name>PELKO_STORAGE_MODULE::MatrixGroupTree</name>
    <message>
        <source>Form</source>
        <translation>表单</translation>
    </message>
    <message>
        <source>Search...</source>
        <translation>搜索...</translation>
    </message>
    <message>
        <source>Start Turn</source>
        <translation>开始轮巡</translation>
    </message>
    <message>
        <source>Splite:</source>
        <translation>分屏：</translation>
    </message>
    <message>
        <source>Interval Time: </source>
        <translation>间隔时间： </translation>
    </message>
    <message>
        <source>S</source>
        <translation>秒</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>错误</translation>
    </message>
    <message>
        <source>The value must be between 10 to 100!</source>
        <translation>数值必须在10到100之间！</translation>
    </message>
    <message>
        <source>Warn</source>
        <translation>警告</translation>
    </message>
    <message>
        <source>The number of selected channels can&apos;t more than 100!</source>
        <translation>所选通道数不能超过100！</translation>
    </message>
    <message>
        <source>Set the record channels of the storage server fail!</source>
        <translation>设置存储服务器录像通道失败！</translation>
    </message>
</context>
</TS>
