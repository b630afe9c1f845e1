<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
<context>
    <name>OrvTerTableWidgetStr</name>
    <message>
        <source>Name</source>
        <translation>名称</translation>
    </message>
    <message>
        <source>Code</source>
        <translation>编号</translation>
    </message>
    <message>
        <source>IP</source>
        <translation>IP地址</translation>
    </message>
    <message>
        <source>Attribute</source>
        <translation>属性</translation>
    </message>
    <message>
        <source>Status</source>
        <translation>状态</translation>
    </message>
    <message>
        <source>Work</source>
        <translation>工作状态</translation>
    </message>
    <message>
        <source>Version</source>
        <translation>版本</translation>
    </message>
    <message>
        <source>Volume</source>
        <translation>音量</translation>
    </message>
    <message>
        <source>BroVol</source>
        <translation>广播音量</translation>
    </message>
    <message>
        <source>CapVol</source>
        <translation>采集音量</translation>
    </message>
    <message>
        <source>CallVol</source>
        <translation>通话音量</translation>
    </message>
    <message>
        <source>BellVol</source>
        <translation>铃声音量</translation>
    </message>
    <message>
        <source>Power</source>
        <translation>功放开关</translation>
    </message>
    <message>
        <source>Speaker</source>
        <translation>扬声器</translation>
    </message>
    <message>
        <source>Amp Temp</source>
        <translation>功放温度</translation>
    </message>
    <message>
        <source>Warning</source>
        <translation>告警</translation>
    </message>
    <message>
        <source>Is PPT</source>
        <translation>是否PPT</translation>
    </message>
    <message>
        <source>Is AEC</source>
        <translation>是否AEC</translation>
    </message>
    <message>
        <source>Led Color</source>
        <translation>LED颜色</translation>
    </message>
    <message>
        <source>Switch Mode</source>
        <translation>移动方式</translation>
    </message>
    <message>
        <source>Display Time</source>
        <translation>显示时间</translation>
    </message>
    <message>
        <source>Led Text</source>
        <translation>LED文字</translation>
    </message>
    <message>
        <source>Samplerate</source>
        <translation>采样率</translation>
    </message>
    <message>
        <source>Trigger Type</source>
        <translation>触发类型</translation>
    </message>
    <message>
        <source>ID</source>
        <translation>ID</translation>
    </message>
    <message>
        <source>Rule</source>
        <translation>振铃规则</translation>
    </message>
    <message>
        <source>Ring Time</source>
        <translation>振铃时间</translation>
    </message>
    <message>
        <source>Server Mic</source>
        <translation>对讲话筒</translation>
    </message>
    <message>
        <source>Off Line</source>
        <translation>离线</translation>
    </message>
    <message>
        <source>Idle</source>
        <translation>空闲</translation>
    </message>
    <message>
        <source>Broadcasting</source>
        <translation>广播中</translation>
    </message>
    <message>
        <source>Mic Broadcast</source>
        <translation>话筒广播</translation>
    </message>
    <message>
        <source>EmergencyBroadcast</source>
        <translation>紧急广播</translation>
    </message>
    <message>
        <source>Login Out</source>
        <translation>已登出</translation>
    </message>
    <message>
        <source>Sound Source Broadcast</source>
        <translation>音源广播</translation>
    </message>
    <message>
        <source>Ring By Call</source>
        <translation>被呼振铃</translation>
    </message>
    <message>
        <source>Talking</source>
        <translation>通话中</translation>
    </message>
    <message>
        <source>Monitor</source>
        <translation>监听</translation>
    </message>
    <message>
        <source>Mic to Broadcast</source>
        <translation>话筒广播</translation>
    </message>
    <message>
        <source>Mic Call Ring</source>
        <translation>呼叫振铃</translation>
    </message>
    <message>
        <source>Talkbacking</source>
        <translation>对讲中</translation>
    </message>
    <message>
        <source>Monitor Terminal</source>
        <translation>监听终端</translation>
    </message>
    <message>
        <source>Mic Stop Service</source>
        <translation>暂停服务</translation>
    </message>
    <message>
        <source>EmergencyHelp</source>
        <translation>紧急求助</translation>
    </message>
    <message>
        <source>Begin Work</source>
        <translation>开始工作</translation>
    </message>
    <message>
        <source>Working</source>
        <translation>工作中</translation>
    </message>
    <message>
        <source>End Work</source>
        <translation>结束工作</translation>
    </message>
    <message>
        <source>Yes</source>
        <translation>是</translation>
    </message>
    <message>
        <source>No</source>
        <translation>否</translation>
    </message>
    <message>
        <source>PRTerm</source>
        <translation>PR终端</translation>
    </message>
    <message>
        <source>IPTerm</source>
        <translation>IP终端</translation>
    </message>
    <message>
        <source>IPDSTerm</source>
        <translation>IPD-S终端</translation>
    </message>
    <message>
        <source>IPDTerm</source>
        <translation>IPD终端</translation>
    </message>
    <message>
        <source>CLTerm</source>
        <translation>CL终端</translation>
    </message>
    <message>
        <source>01Term</source>
        <translation>01终端</translation>
    </message>
    <message>
        <source>Open Circuit</source>
        <translation>开路</translation>
    </message>
    <message>
        <source>Pass</source>
        <translation>正常</translation>
    </message>
    <message>
        <source>Short Circuit</source>
        <translation>短路</translation>
    </message>
    <message>
        <source>Checking</source>
        <translation>检测中</translation>
    </message>
    <message>
        <source>close</source>
        <translation>关闭</translation>
    </message>
    <message>
        <source>open</source>
        <translation>开启</translation>
    </message>
    <message>
        <source>Amp Warning</source>
        <translation>功放告警</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>正常</translation>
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
        <source>Red</source>
        <translation>红色</translation>
    </message>
    <message>
        <source>Green</source>
        <translation>绿色</translation>
    </message>
    <message>
        <source>Yellow</source>
        <translation>黄色</translation>
    </message>
    <message>
        <source>Left Move</source>
        <translation>左移</translation>
    </message>
    <message>
        <source>Right Move</source>
        <translation>右移</translation>
    </message>
    <message>
        <source>Up Move</source>
        <translation>上移</translation>
    </message>
    <message>
        <source>Down Move</source>
        <translation>下移</translation>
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
</context>
<context>
    <name>OrvTerInfoFormBase</name>
    <message>
        <source>Search name, ID or IP</source>
        <translation>搜索名称、ID或IP</translation>
    </message>
    <message>
        <source>Refresh</source>
        <translation>刷新</translation>
    </message>
    <message>
        <source>New</source>
        <translation>新建</translation>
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
        <source>Tips</source>
        <translation>提示</translation>
    </message>
    <message>
        <source>Delete current record?</source>
        <translation>确定删除当前记录？</translation>
    </message>
    <message>
        <source>Terminal can not be removed without offline!</source>
        <translation>终端不在离线状态，不能删除！</translation>
    </message>
    <message>
        <source>Delete Error!</source>
        <translation>删除失败！</translation>
    </message>
    <message>
        <source>Total: %1</source>
        <translation>共 %1 条</translation>
    </message>
    <message>
        <source>Shown: %1 of %2</source>
        <translation>显示 %1 条，共 %2 条</translation>
    </message>
    <message>
        <source>The list could not be read from the server.</source>
        <translation>无法从服务器读取列表。</translation>
    </message>
    <message>
        <source>Retry</source>
        <translation>重试</translation>
    </message>
    <message>
        <source>Loading...</source>
        <translation>正在加载…</translation>
    </message>
    <message>
        <source>Delete %1 terminal(s): %2</source>
        <translation>删除 %1 个终端：%2</translation>
    </message>
</context>
<context>
    <name>OrvPlayerInfoForm</name>
    <message>
        <source>Player Terminal List</source>
        <translation>播放终端列表</translation>
    </message>
    <message>
        <source>Speaker Check</source>
        <translation>扬声器检测</translation>
    </message>
    <message>
        <source>Open Amplifier</source>
        <translation>打开功放</translation>
    </message>
    <message>
        <source>Close Amplifier</source>
        <translation>关闭功放</translation>
    </message>
    <message>
        <source>Volume:</source>
        <translation>音量：</translation>
    </message>
    <message>
        <source>Threshold Setting</source>
        <translation>阈值设置</translation>
    </message>
    <message>
        <source>Default Setting</source>
        <translation>默认设置</translation>
    </message>
    <message>
        <source>Transport Setting</source>
        <translation>传输设置</translation>
    </message>
    <message>
        <source>Can&apos;t check speaker when terminal not idle!</source>
        <translation>终端不在空闲状态，不能检测扬声器！</translation>
    </message>
    <message>
        <source>Setting Error!</source>
        <translation>设置失败！</translation>
    </message>
    <message>
        <source>Delete Error!</source>
        <translation>删除失败！</translation>
    </message>
    <message>
        <source>The amplifier reports a warning.</source>
        <translation>功放报告告警。</translation>
    </message>
    <message>
        <source>Temperature %1 °C is above the warning limit of %2 °C.</source>
        <translation>温度 %1 °C 超过告警阈值 %2 °C。</translation>
    </message>
    <message>
        <source>Offline amplifiers cannot be switched or set: %1</source>
        <translation>功放离线，无法开关或调节：%1</translation>
    </message>
</context>
<context>
    <name>OrvMicInfoForm</name>
    <message>
        <source>Talk Station List</source>
        <translation>对讲终端列表</translation>
    </message>
</context>
<context>
    <name>OrvM02InfoForm</name>
    <message>
        <source>Mic02 Panel List</source>
        <translation>Mic02寻呼话筒列表</translation>
    </message>
</context>
<context>
    <name>OrvM04InfoForm</name>
    <message>
        <source>Mic04 Panel List</source>
        <translation>紧急话筒列表</translation>
    </message>
    <message>
        <source>Volume:</source>
        <translation>音量：</translation>
    </message>
    <message>
        <source>Setting Error!</source>
        <translation>设置失败！</translation>
    </message>
</context>
<context>
    <name>OrvM12InfoForm</name>
    <message>
        <source>M12 Terminal List</source>
        <translation>M12终端列表</translation>
    </message>
</context>
<context>
    <name>OrvCapInfoForm</name>
    <message>
        <source>Capture Terminal List</source>
        <translation>采集终端列表</translation>
    </message>
</context>
<context>
    <name>OrvFAlarmInfoForm</name>
    <message>
        <source>Fire Alarm List</source>
        <translation>消防报警终端列表</translation>
    </message>
    <message>
        <source>Channel %1</source>
        <translation>通道%1</translation>
    </message>
    <message>
        <source>Short circuit: %1</source>
        <translation>短路：%1</translation>
    </message>
    <message>
        <source>, </source>
        <translation>、</translation>
    </message>
</context>
<context>
    <name>OrvTtsInfoForm</name>
    <message>
        <source>TTS Terminal List</source>
        <translation>TTS终端列表</translation>
    </message>
    <message>
        <source>Setting Error!</source>
        <translation>设置失败！</translation>
    </message>
</context>
<context>
    <name>OrvMicGroupInfoForm</name>
    <message>
        <source>Servet Group List</source>
        <translation>服务组列表</translation>
    </message>
    <message>
        <source>Delete %1 group(s): %2</source>
        <translation>删除 %1 个分组：%2</translation>
    </message>
</context>
<context>
    <name>OrvTerNames</name>
    <message>
        <source>, </source>
        <translation>、</translation>
    </message>
</context>
<context>
    <name>OrvTerminalStatusBar</name>
    <message>
        <source>Online: %1</source>
        <translation>在线：%1</translation>
    </message>
    <message>
        <source>Offline: %1</source>
        <translation>离线：%1</translation>
    </message>
    <message>
        <source>Alarm: %1</source>
        <translation>告警：%1</translation>
    </message>
    <message>
        <source>Open the first terminal in alarm</source>
        <translation>打开第一个告警终端</translation>
    </message>
</context>
<context>
    <name>OrvTerTableNotice</name>
    <message>
        <source>Loading...</source>
        <translation>正在加载…</translation>
    </message>
    <message>
        <source>The list could not be read from the server.</source>
        <translation>无法从服务器读取列表。</translation>
    </message>
    <message>
        <source>Retry</source>
        <translation>重试</translation>
    </message>
</context>
<context>
    <name>OrvTerWriteFeedback</name>
    <message>
        <source>Saved</source>
        <translation>已保存</translation>
    </message>
    <message>
        <source>Saved: %1</source>
        <translation>已保存：%1</translation>
    </message>
    <message>
        <source>Saved: %1 and %2 more</source>
        <translation>已保存：%1 及另外 %2 个</translation>
    </message>
    <message>
        <source>, </source>
        <translation>、</translation>
    </message>
    <message>
        <source>The server refused it.</source>
        <translation>服务器拒绝了该操作。</translation>
    </message>
    <message>
        <source>The server did not reply in time.</source>
        <translation>服务器未及时应答。</translation>
    </message>
    <message>
        <source>Not connected to the server.</source>
        <translation>未连接到服务器。</translation>
    </message>
    <message>
        <source>The server is busy with another request.</source>
        <translation>服务器正忙于处理其他请求。</translation>
    </message>
</context>
</TS>
