<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
<context>
    <name>BaseMessageDialog</name>
    <message>
        <source>Add Error!</source>
        <translation>添加失败！</translation>
    </message>
    <message>
        <source>Delete Error!</source>
        <translation>删除失败！</translation>
    </message>
    <message>
        <source>Delete current record?</source>
        <translation>确定删除当前记录？</translation>
    </message>
    <message>
        <source>Edit Error!</source>
        <translation>编辑失败！</translation>
    </message>
    <message>
        <source>Setting Error!</source>
        <translation>设置失败！</translation>
    </message>
    <message>
        <source>Tips</source>
        <translation>提示</translation>
    </message>
</context>
<context>
    <name>BaseSetNameDialog</name>
    <message>
        <source>Set Name</source>
        <translation>设置名称</translation>
    </message>
    <message>
        <source>Setting Error!</source>
        <translation>设置失败！</translation>
    </message>
    <message>
        <source>Tips</source>
        <translation>提示</translation>
    </message>
</context>
<context>
    <name>InfoCenterMgr</name>
    <message>
        <source>Advanced Setup </source>
        <translation>高级设置</translation>
    </message>
    <message>
        <source>Call Mic</source>
        <translation>寻呼话筒</translation>
    </message>
    <message>
        <source>Capture</source>
        <translation>采集终端</translation>
    </message>
    <message>
        <source>Emergency Mic</source>
        <translation>紧急话筒</translation>
    </message>
    <message>
        <source>Manager Center</source>
        <translation>管理中心</translation>
    </message>
    <message>
        <source>Media Mgr</source>
        <translation>媒体管理</translation>
    </message>
    <message>
        <source>Player</source>
        <translation>播放终端</translation>
    </message>
    <message>
        <source>Programme Source</source>
        <translation>节目源</translation>
    </message>
    <message>
        <source>Record</source>
        <translation>录音</translation>
    </message>
    <message>
        <source>Region Mgr</source>
        <translation>分区管理</translation>
    </message>
    <message>
        <source>Server Group</source>
        <translation>服务组</translation>
    </message>
    <message>
        <source>Server Mic</source>
        <translation>对讲话筒</translation>
    </message>
    <message>
        <source>System Setting</source>
        <translation>系统设置</translation>
    </message>
    <message>
        <source>Talkback Record</source>
        <translation>对讲录音</translation>
    </message>
    <message>
        <source>Terminal Manage</source>
        <translation>终端管理</translation>
    </message>
    <message>
        <source>Terminal Type</source>
        <translation>终端类型</translation>
    </message>
    <message>
        <source>User Log</source>
        <translation>用户日志</translation>
    </message>
</context>
<context>
    <name>LoginDialog</name>
    <message>
        <source>Manager Center</source>
        <translation>管理中心</translation>
    </message>
</context>
<context>
    <name>OrvBaseDialog</name>
    <message>
        <source>Manager Center</source>
        <translation>管理中心</translation>
    </message>
</context>
<context>
    <name>QObject</name>
    <message>
        <source>Add Error!</source>
        <translation>添加失败！</translation>
    </message>
    <message>
        <source>Delete Error!</source>
        <translation>删除失败！</translation>
    </message>
    <message>
        <source>Delete current record?</source>
        <translation>确定删除当前记录？</translation>
    </message>
    <message>
        <source>Edit Error!</source>
        <translation>编辑失败！</translation>
    </message>
    <message>
        <source>Manager Center</source>
        <translation>管理中心</translation>
    </message>
    <message>
        <source>Setting Error!</source>
        <translation>设置失败！</translation>
    </message>
    <message>
        <source>The name cannot be empty!</source>
        <translation>名称不能为空！</translation>
    </message>
    <message>
        <source>Tips</source>
        <translation>提示</translation>
    </message>
</context>
<context>
    <name>OrvNameLimit</name>
    <message>
        <source>At most %1 Chinese or %2 ASCII characters</source>
        <translation>长度不超过%1个中文字符或者%2个ASCII字符</translation>
    </message>
    <message>
        <source>At most %1 bytes (%2 Chinese or %1 ASCII characters)</source>
        <translation>长度不超过%1字节（%2个中文字符或者%1个ASCII字符）</translation>
    </message>
</context>
</TS>
