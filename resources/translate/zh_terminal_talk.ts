<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
<context>
    <name>OrvButtonCallRow</name>
    <message>
        <source>Talk Station</source>
        <translation>对讲终端</translation>
    </message>
    <message>
        <source>Call Group</source>
        <translation>呼叫组</translation>
    </message>
</context>
<context>
    <name>OrvCandidateTable</name>
    <message>
        <source>Move Up</source>
        <translation>上移</translation>
    </message>
    <message>
        <source>Move Down</source>
        <translation>下移</translation>
    </message>
</context>
<context>
    <name>OrvM02SettingDialog</name>
    <message>
        <source>Paging Panel Settings</source>
        <translation>寻呼话筒设置</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>名称</translation>
    </message>
    <message>
        <source>Volume</source>
        <translation>音量</translation>
    </message>
    <message>
        <source>Capture Volume</source>
        <translation>采集音量</translation>
    </message>
    <message>
        <source>Call Volume</source>
        <translation>通话音量</translation>
    </message>
    <message>
        <source>Bell Volume</source>
        <translation>铃声音量</translation>
    </message>
    <message>
        <source>Broadcast Volume</source>
        <translation>广播音量</translation>
    </message>
    <message>
        <source>Call Config</source>
        <translation>呼叫配置</translation>
    </message>
    <message>
        <source>Button 1</source>
        <translation>按键1</translation>
    </message>
    <message>
        <source>Button 2</source>
        <translation>按键2</translation>
    </message>
    <message>
        <source>Button 3</source>
        <translation>按键3</translation>
    </message>
    <message>
        <source>Backup Alarm</source>
        <translation>备用报警键</translation>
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
        <source>Button Call Config Setting Error!</source>
        <translation>按键呼叫配置设置失败！</translation>
    </message>
</context>
<context>
    <name>OrvM04SettingDialog</name>
    <message>
        <source>Paging Panel Settings</source>
        <translation>紧急话筒设置</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>名称</translation>
    </message>
    <message>
        <source>Volume</source>
        <translation>音量</translation>
    </message>
    <message>
        <source>Capture Volume</source>
        <translation>采集音量</translation>
    </message>
    <message>
        <source>Call Volume</source>
        <translation>通话音量</translation>
    </message>
    <message>
        <source>Bell Volume</source>
        <translation>铃声音量</translation>
    </message>
    <message>
        <source>Broadcast Volume</source>
        <translation>广播音量</translation>
    </message>
    <message>
        <source>Call Config</source>
        <translation>呼叫配置</translation>
    </message>
    <message>
        <source>Button</source>
        <translation>按键</translation>
    </message>
    <message>
        <source>LED Display</source>
        <translation>LED显示屏</translation>
    </message>
    <message>
        <source>Color</source>
        <translation>颜色</translation>
    </message>
    <message>
        <source>Movement</source>
        <translation>移动方式</translation>
    </message>
    <message>
        <source>Display Time</source>
        <translation>显示时间</translation>
    </message>
    <message>
        <source>Text</source>
        <translation>文字</translation>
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
        <source>The name cannot be empty!</source>
        <translation>名称不能为空！</translation>
    </message>
    <message>
        <source>Setting Error!</source>
        <translation>设置失败！</translation>
    </message>
    <message>
        <source>Button Call Config Setting Error!</source>
        <translation>按键呼叫配置设置失败！</translation>
    </message>
    <message>
        <source>Led Config Setting Error!</source>
        <translation>LED配置设置失败！</translation>
    </message>
</context>
<context>
    <name>OrvM11SettingDialog</name>
    <message>
        <source>Talk Station Settings</source>
        <translation>对讲终端设置</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>名称</translation>
    </message>
    <message>
        <source>Volume</source>
        <translation>音量</translation>
    </message>
    <message>
        <source>Capture Volume</source>
        <translation>采集音量</translation>
    </message>
    <message>
        <source>Call Volume</source>
        <translation>通话音量</translation>
    </message>
    <message>
        <source>Bell Volume</source>
        <translation>铃声音量</translation>
    </message>
    <message>
        <source>Broadcast Volume</source>
        <translation>广播音量</translation>
    </message>
    <message>
        <source>Push To Talk</source>
        <translation>按键通话</translation>
    </message>
    <message>
        <source>Disable</source>
        <translation>关闭</translation>
    </message>
    <message>
        <source>Enable</source>
        <translation>开启</translation>
    </message>
    <message>
        <source>Type</source>
        <translation>类型</translation>
    </message>
    <message>
        <source>ID</source>
        <translation>编号</translation>
    </message>
    <message>
        <source>Region</source>
        <translation>区域</translation>
    </message>
    <message>
        <source>Sound-source Tasks</source>
        <translation>音源任务</translation>
    </message>
    <message>
        <source>Station&apos;s Sound Sources</source>
        <translation>音源列表</translation>
    </message>
    <message>
        <source>Source Type</source>
        <translation>音源类型</translation>
    </message>
    <message>
        <source>Monitor</source>
        <translation>监听</translation>
    </message>
    <message>
        <source>Broadcast</source>
        <translation>广播</translation>
    </message>
    <message>
        <source>Sound Source</source>
        <translation>音源</translation>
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
        <source>Setting Monitor List Error!</source>
        <translation>设置监听列表失败！</translation>
    </message>
    <message>
        <source>Setting Region List Error!</source>
        <translation>设置广播区域列表失败！</translation>
    </message>
    <message>
        <source>Setting Ss Task List Error!</source>
        <translation>设置音源任务列表失败！</translation>
    </message>
</context>
<context>
    <name>OrvM12SettingDialog</name>
    <message>
        <source>M12 Terminal Settings</source>
        <translation>M12终端设置</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>名称</translation>
    </message>
    <message>
        <source>Type</source>
        <translation>类型</translation>
    </message>
    <message>
        <source>ID</source>
        <translation>编号</translation>
    </message>
    <message>
        <source>Region</source>
        <translation>区域</translation>
    </message>
    <message>
        <source>Source Type</source>
        <translation>音源类型</translation>
    </message>
    <message>
        <source>Call Book</source>
        <translation>呼叫列表</translation>
    </message>
    <message>
        <source>Broadcast</source>
        <translation>广播</translation>
    </message>
    <message>
        <source>Sound Source</source>
        <translation>音源</translation>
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
        <source>Setting Call List Error!</source>
        <translation>设置呼叫列表失败！</translation>
    </message>
    <message>
        <source>Setting Region List Error!</source>
        <translation>设置广播区域列表失败！</translation>
    </message>
    <message>
        <source>Setting Ss Task List Error!</source>
        <translation>设置音源任务列表失败！</translation>
    </message>
</context>
<context>
    <name>OrvOrderedBookEditor</name>
    <message>
        <source>Add</source>
        <translation>添加</translation>
    </message>
    <message>
        <source>Move Up</source>
        <translation>上移</translation>
    </message>
    <message>
        <source>Move Down</source>
        <translation>下移</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>删除</translation>
    </message>
</context>
<context>
    <name>OrvTalkCandidates</name>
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
        <translation>文本转语音广播</translation>
    </message>
    <message>
        <source>Mic Broadcast</source>
        <translation>话筒广播</translation>
    </message>
</context>
<context>
    <name>OrvTalkDialogBase</name>
    <message>
        <source>OK</source>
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
</TS>
