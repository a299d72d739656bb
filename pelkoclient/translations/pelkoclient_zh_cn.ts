<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
<context>
    <name>QObject</name>
    <message>
        <source>Pelko</source>
        <translation>Pelko</translation>
    </message>
    <message>
        <source>Pelko has been running!</source>
        <translation>Pelko 已在运行！</translation>
    </message>
</context>
</TS>
