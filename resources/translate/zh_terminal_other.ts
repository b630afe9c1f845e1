<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
<context>
    <name>OrvTerDialogFrame</name>
    <message>
        <source>Confirm</source>
        <translation>确认</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>Tips</source>
        <translation>提示</translation>
    </message>
</context>
<context>
    <name>OrvSetCapDialog</name>
    <message>
        <source>Capture Setting</source>
        <translation>采集终端设置</translation>
    </message>
    <message>
        <source>Name:</source>
        <translation>名称：</translation>
    </message>
    <message>
        <source>Volume:</source>
        <translation>音量：</translation>
    </message>
    <message>
        <source>Sample Rate:</source>
        <translation>采样率：</translation>
    </message>
    <message>
        <source>General</source>
        <translation>普通</translation>
    </message>
    <message>
        <source>Medium </source>
        <translation>中等</translation>
    </message>
    <message>
        <source>Advanced</source>
        <translation>高级</translation>
    </message>
    <message>
        <source>The name cannot be empty！</source>
        <translation>名称不能为空！</translation>
    </message>
    <message>
        <source>Setting Error!</source>
        <translation>设置失败！</translation>
    </message>
</context>
<context>
    <name>OrvFAlarmChannelDialog</name>
    <message>
        <source>Channel Setting</source>
        <translation>通道设置</translation>
    </message>
    <message>
        <source>No Task</source>
        <translation>无任务</translation>
    </message>
    <message>
        <source>Trigger the broadcast</source>
        <translation>触发广播</translation>
    </message>
    <message>
        <source>Stop the playing broadcast</source>
        <translation>停止正在播放的广播</translation>
    </message>
    <message>
        <source>The name cannot be empty!</source>
        <translation>名称不能为空！</translation>
    </message>
    <message>
        <source>Setting Error!</source>
        <translation>设置失败！</translation>
    </message>
    <message>
        <source>通道名称：</source>
        <translation>通道名称：</translation>
    </message>
    <message>
        <source>任务选择：</source>
        <translation>任务选择：</translation>
    </message>
</context>
<context>
    <name>OrvFAlarmSettingDialog</name>
    <message>
        <source>Fire Alarm Setting</source>
        <translation>消防终端设置</translation>
    </message>
    <message>
        <source>Name:</source>
        <translation>名称：</translation>
    </message>
    <message>
        <source>Trigger Type:</source>
        <translation>触发类型：</translation>
    </message>
    <message>
        <source>Edit</source>
        <translation>编辑</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>删除</translation>
    </message>
    <message>
        <source>Short Circuit</source>
        <translation>短路</translation>
    </message>
    <message>
        <source>Normal</source>
        <translation>正常</translation>
    </message>
    <message>
        <source>Tips</source>
        <translation>提示</translation>
    </message>
    <message>
        <source>Delete current record?</source>
        <translation>确定删除当前记录？</translation>
    </message>
    <message>
        <source>Delete Error!</source>
        <translation>删除失败！</translation>
    </message>
    <message>
        <source>The name cannot be empty!</source>
        <translation>名称不能为空！</translation>
    </message>
    <message>
        <source>Setting Error!</source>
        <translation>设置失败！</translation>
    </message>
    <message>
        <source>常规触发</source>
        <translation>常规触发</translation>
    </message>
    <message>
        <source>消防触发</source>
        <translation>消防触发</translation>
    </message>
    <message>
        <source>通道序号</source>
        <translation>通道序号</translation>
    </message>
    <message>
        <source>通道名称</source>
        <translation>通道名称</translation>
    </message>
    <message>
        <source>当前状态</source>
        <translation>当前状态</translation>
    </message>
    <message>
        <source>任务名称</source>
        <translation>任务名称</translation>
    </message>
    <message>
        <source>Delete channel %1: %2</source>
        <translation>删除通道 %1：%2</translation>
    </message>
</context>
<context>
    <name>OrvMicGroupEditDialog</name>
    <message>
        <source>Mic Group New</source>
        <translation>新建服务组</translation>
    </message>
    <message>
        <source>Mic Group Edit</source>
        <translation>编辑服务组</translation>
    </message>
    <message>
        <source>Name:</source>
        <translation>名称：</translation>
    </message>
    <message>
        <source>Rule:</source>
        <translation>振铃规则：</translation>
    </message>
    <message>
        <source>Ring Time:</source>
        <translation>振铃时间：</translation>
    </message>
    <message>
        <source>Select All</source>
        <translation>全选</translation>
    </message>
    <message>
        <source>ID</source>
        <translation>编号</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>名称</translation>
    </message>
    <message>
        <source>IP</source>
        <translation>IP地址</translation>
    </message>
    <message>
        <source>All Ring</source>
        <translation>同时振铃</translation>
    </message>
    <message>
        <source>Ring Least First</source>
        <translation>振铃最少优先</translation>
    </message>
    <message>
        <source>Answer Least First</source>
        <translation>接听最少优先</translation>
    </message>
    <message>
        <source>Talk Least First</source>
        <translation>通话最少优先</translation>
    </message>
    <message>
        <source>Fixed Order</source>
        <translation>固定顺序</translation>
    </message>
    <message>
        <source>The name cannot be empty!</source>
        <translation>名称不能为空！</translation>
    </message>
    <message>
        <source>Add Error!</source>
        <translation>添加失败！</translation>
    </message>
    <message>
        <source>Edit Error!</source>
        <translation>编辑失败！</translation>
    </message>
</context>
<context>
    <name>OrvSetAmpFormCtr</name>
    <message>
        <source>Threshold Setting</source>
        <translation>阈值设置</translation>
    </message>
    <message>
        <source>Not Set</source>
        <translation>未设置</translation>
    </message>
    <message>
        <source>Warning Temperature:</source>
        <translation>告警温度：</translation>
    </message>
    <message>
        <source>Fan Temperature:</source>
        <translation>风扇启动温度：</translation>
    </message>
    <message>
        <source>Max Volume:</source>
        <translation>最大音量：</translation>
    </message>
    <message>
        <source>Setting Error!</source>
        <translation>设置失败！</translation>
    </message>
</context>
<context>
    <name>OrvTerDefaultSetCtr</name>
    <message>
        <source>Default Setting</source>
        <translation>默认设置</translation>
    </message>
    <message>
        <source>open</source>
        <translation>开启</translation>
    </message>
    <message>
        <source>close</source>
        <translation>关闭</translation>
    </message>
    <message>
        <source>Setting Error!</source>
        <translation>设置失败！</translation>
    </message>
    <message>
        <source>终端名称</source>
        <translation>终端名称</translation>
    </message>
    <message>
        <source>默认音量</source>
        <translation>默认音量</translation>
    </message>
    <message>
        <source>默认功放开关</source>
        <translation>默认功放开关</translation>
    </message>
    <message>
        <source>是否指定默认</source>
        <translation>是否指定默认</translation>
    </message>
    <message>
        <source>音量：</source>
        <translation>音量：</translation>
    </message>
    <message>
        <source>电源开启</source>
        <translation>电源开启</translation>
    </message>
    <message>
        <source>电源关闭</source>
        <translation>电源关闭</translation>
    </message>
</context>
<context>
    <name>OrvSetTCPForm</name>
    <message>
        <source>Transport Setting</source>
        <translation>传输方式设置</translation>
    </message>
    <message>
        <source>%1 amplifiers use TCP, %2 use UDP.</source>
        <translation>%1 台功放使用TCP，%2 台使用UDP。</translation>
    </message>
    <message>
        <source>All amplifiers use TCP</source>
        <translation>全部功放使用TCP</translation>
    </message>
    <message>
        <source>All amplifiers use UDP</source>
        <translation>全部功放使用UDP</translation>
    </message>
    <message>
        <source>Setting Error!</source>
        <translation>设置失败！</translation>
    </message>
</context>
</TS>
