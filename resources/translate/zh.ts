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
    <message>
        <source>OK</source>
        <translation>确认</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>The name cannot be empty!</source>
        <translation>名称不能为空！</translation>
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
    <message>
        <source>TTS</source>
        <translation>TTS终端</translation>
    </message>
    <message>
        <source>Minimize</source>
        <translation>最小化</translation>
    </message>
    <message>
        <source>Maximize</source>
        <translation>最大化</translation>
    </message>
    <message>
        <source>Restore</source>
        <translation>还原</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>关闭</translation>
    </message>
    <message>
        <source>This feature is not available in this build.</source>
        <translation>该功能尚未开放，敬请期待</translation>
    </message>
</context>
<context>
    <name>LoginDialog</name>
    <message>
        <source>Manager Center</source>
        <translation>管理中心</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>关闭</translation>
    </message>
</context>
<context>
    <name>MediaTransferMgr</name>
    <message>
        <source>The download could not be started.</source>
        <translation>无法开始下载。</translation>
    </message>
    <message>
        <source>The upload could not be started.</source>
        <translation>无法开始上传。</translation>
    </message>
    <message>
        <source>Transcoding failed: %1</source>
        <translation>转码失败：%1</translation>
    </message>
</context>
<context>
    <name>MessageBox</name>
    <message>
        <source>OK</source>
        <translation>确认</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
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
    <name>OrvDialog</name>
    <message>
        <source>Manager Center</source>
        <translation>管理中心</translation>
    </message>
</context>
<context>
    <name>OrvMessageBox</name>
    <message>
        <source>Manager Center</source>
        <translation>管理中心</translation>
    </message>
</context>
<context>
    <name>OrvScheme</name>
    <message>
        <source>Play Task</source>
        <translation>播放任务</translation>
    </message>
    <message>
        <source>Amp Task</source>
        <translation>功放任务</translation>
    </message>
    <message>
        <source>Power Task</source>
        <translation>电源任务</translation>
    </message>
    <message>
        <source>Volume Task</source>
        <translation>音量任务</translation>
    </message>
</context>
<context>
    <name>OrvSsTask</name>
    <message>
        <source>No Broadcast</source>
        <translation>无广播</translation>
    </message>
    <message>
        <source>File Play Broadcast</source>
        <translation>文件播放广播</translation>
    </message>
    <message>
        <source>Cap Broadcast</source>
        <translation>采集广播</translation>
    </message>
    <message>
        <source>TTS Broadcast</source>
        <translation>TTS广播</translation>
    </message>
    <message>
        <source>Mic Broadcast</source>
        <translation>话筒广播</translation>
    </message>
    <message>
        <source>Unknow</source>
        <translation>未知</translation>
    </message>
    <message>
        <source>Running</source>
        <translation>运行中</translation>
    </message>
    <message>
        <source>Idle</source>
        <translation>空闲</translation>
    </message>
    <message>
        <source>Illegality</source>
        <translation>非法</translation>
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
