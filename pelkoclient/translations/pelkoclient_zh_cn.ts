<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
<context>
    <name>COMMONUSELIB::CanSelectWithNumWidget</name>
    <message>
        <source>CanSelectWithNumWidget</source>
        <translation>CanSelectWithNumWidget</translation>
    </message>
</context>
<context>
    <name>COMMONUSELIB::MessageBox</name>
    <message>
        <source>Widget</source>
        <translation>Widget</translation>
    </message>
</context>
<context>
    <name>COMMONUSELIB::PagingBrowseWidget</name>
    <message>
        <source>PagingBrowseWidget</source>
        <translation>PagingBrowseWidget</translation>
    </message>
    <message>
        <source>Home</source>
        <translation>首页</translation>
    </message>
    <message>
        <source>Pre</source>
        <translation>上一页</translation>
    </message>
    <message>
        <source>Next</source>
        <translation>下一页</translation>
    </message>
    <message>
        <source>Last</source>
        <translation>末页</translation>
    </message>
    <message>
        <source>Count:</source>
        <translation>本页数量：</translation>
    </message>
    <message>
        <source>0</source>
        <translation>0</translation>
    </message>
    <message>
        <source>Total count:</source>
        <translation>总数：</translation>
    </message>
</context>
<context>
    <name>COMMONUSELIB::PictureHintWidget</name>
    <message>
        <source>Form</source>
        <translation>Form</translation>
    </message>
    <message>
        <source>Add Server</source>
        <translation>添加服务器</translation>
    </message>
</context>
<context>
    <name>COMMONUSELIB::PopupAnimationDialog</name>
    <message>
        <source>color: rgb(255, %1, %2);</source>
        <translation>color: rgb(255, %1, %2);</translation>
    </message>
</context>
<context>
    <name>COMMONUSELIB::SearchTree</name>
    <message>
        <source>SearchTree</source>
        <translation>SearchTree</translation>
    </message>
</context>
<context>
    <name>COMMONUSELIB::ServerOperWidget</name>
    <message>
        <source>ServerOperWidget</source>
        <translation>ServerOperWidget</translation>
    </message>
    <message>
        <source>server switch</source>
        <translation>服务器开关</translation>
    </message>
    <message>
        <source>Edit server</source>
        <translation>编辑服务器</translation>
    </message>
    <message>
        <source>Delete server</source>
        <translation>删除服务器</translation>
    </message>
    <message>
        <source>Disconnect server</source>
        <translation>断开服务器</translation>
    </message>
    <message>
        <source>Connect server</source>
        <translation>连接服务器</translation>
    </message>
    <message>
        <source>Server not connect yet!</source>
        <translation>服务器尚未连接！</translation>
    </message>
</context>
<context>
    <name>COMMONUSELIB::ServerSelWidget</name>
    <message>
        <source>ServerSelWidget</source>
        <translation>ServerSelWidget</translation>
    </message>
    <message>
        <source>Add Server</source>
        <translation>添加服务器</translation>
    </message>
</context>
<context>
    <name>COMMONUSELIB::TableHeaderView</name>
    <message>
        <source>All</source>
        <translation>全部</translation>
    </message>
</context>
<context>
    <name>COMMONUSELIB::WaitDialog</name>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>Dialog</source>
        <translation>Dialog</translation>
    </message>
    <message>
        <source>TextLabel</source>
        <translation>TextLabel</translation>
    </message>
</context>
<context>
    <name>MODULEHost::AccountMngr</name>
    <message>
        <source>Warn</source>
        <translation>警告</translation>
    </message>
    <message>
        <source>Insufficient permissions,Please contact the system administrator!</source>
        <translation>权限不足，请联系系统管理员！</translation>
    </message>
    <message>
        <source>Next Step</source>
        <translation>下一步</translation>
    </message>
    <message>
        <source>Account Page clicked NextStepButton</source>
        <translation>账户页面点击了下一步按钮</translation>
    </message>
    <message>
        <source>BizPelkoClientLib dll export success</source>
        <translation>BizPelkoClientLib 动态库导出成功</translation>
    </message>
    <message>
        <source>BizPelkoClientLib dll export fail</source>
        <translation>BizPelkoClientLib 动态库导出失败</translation>
    </message>
</context>
<context>
    <name>MODULEHost::AddGroupDlg</name>
    <message>
        <source>Dialog</source>
        <translation>Dialog</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>确定</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>错误</translation>
    </message>
    <message>
        <source>Group Name can&apos;t be empty!</source>
        <translation>分组名称不能为空！</translation>
    </message>
    <message>
        <source>Group already exists!</source>
        <translation>分组已存在！</translation>
    </message>
    <message>
        <source>Group already exists in the database (letter case aside)!</source>
        <translation>数据库中已存在同名分组（不区分大小写）！</translation>
    </message>
    <message>
        <source>Add Group</source>
        <translation>添加分组</translation>
    </message>
    <message>
        <source>Group Name:</source>
        <translation>分组名称：</translation>
    </message>
    <message>
        <source>Adding region...</source>
        <translation>正在添加分组...</translation>
    </message>
    <message>
        <source>Add group fail!</source>
        <translation>添加分组失败！</translation>
    </message>
</context>
<context>
    <name>MODULEHost::AddPatrolDialog</name>
    <message>
        <source>Patrol Settings</source>
        <translation>巡航设置</translation>
    </message>
    <message>
        <source>Preset：</source>
        <translation>预置点：</translation>
    </message>
    <message>
        <source>Stay Time(s)：</source>
        <translation>停留时间(秒)：</translation>
    </message>
    <message>
        <source>S</source>
        <translation>秒</translation>
    </message>
    <message>
        <source>Add</source>
        <translation>添加</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>删除</translation>
    </message>
    <message>
        <source>Call</source>
        <translation>调用</translation>
    </message>
    <message>
        <source>Stop</source>
        <translation>停止</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>确定</translation>
    </message>
</context>
<context>
    <name>MODULEHost::AddPointDlg</name>
    <message>
        <source>The device number of onvif device must start with letter &apos;N&apos;</source>
        <translation>onvif 设备的设备编号必须以字母“N”开头</translation>
    </message>
    <message>
        <source>Device number is wrong!</source>
        <translation>设备编号错误！</translation>
    </message>
    <message>
        <source>Channel Count can&apos;t be empty!</source>
        <translation>通道数不能为空！</translation>
    </message>
    <message>
        <source>Device already exists!</source>
        <translation>设备已存在！</translation>
    </message>
    <message>
        <source>Adding device...</source>
        <translation>正在添加设备...</translation>
    </message>
    <message>
        <source>Devices total count is beyond limit %1!</source>
        <translation>设备总数超出上限 %1！</translation>
    </message>
    <message>
        <source>Onvif count is beyond limit %1!</source>
        <translation>Onvif 设备数量超出上限 %1！</translation>
    </message>
    <message>
        <source>Add Devices</source>
        <translation>添加设备</translation>
    </message>
    <message>
        <source>Add device fail!</source>
        <translation>添加设备失败！</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>错误</translation>
    </message>
    <message>
        <source>Get devices&apos; channel fail!</source>
        <translation>获取设备通道失败！</translation>
    </message>
    <message>
        <source>Add group fail!</source>
        <translation>添加分组失败！</translation>
    </message>
    <message>
        <source>Device Name can&apos;t be empty!</source>
        <translation>设备名称不能为空！</translation>
    </message>
    <message>
        <source>IP address is wrong!</source>
        <translation>IP 地址错误！</translation>
    </message>
    <message>
        <source>Port can&apos;t be more than 65535!</source>
        <translation>端口不能大于 65535！</translation>
    </message>
    <message>
        <source>The local database is busy: another program holds it locked.</source>
        <translation>本地数据库正忙：另一个程序锁定了它。</translation>
    </message>
    <message>
        <source>The local database is read-only.</source>
        <translation>本地数据库为只读。</translation>
    </message>
    <message>
        <source>The local database is full.</source>
        <translation>本地数据库已满。</translation>
    </message>
</context>
<context>
    <name>MODULEHost::AddPresetDlg</name>
    <message>
        <source>Add Preset</source>
        <translation>添加预置点</translation>
    </message>
    <message>
        <source>Preset Name:</source>
        <translation>预置点名称：</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>确定</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>Preset Name can&apos;t be empty!</source>
        <translation>预置点名称不能为空！</translation>
    </message>
</context>
<context>
    <name>MODULEHost::ChannelTableView</name>
    <message>
        <source>SeqNum</source>
        <translation>序号</translation>
    </message>
    <message>
        <source>ChannelName</source>
        <translation>通道名称</translation>
    </message>
    <message>
        <source>VistrelID</source>
        <translation>Vistrel 编号</translation>
    </message>
    <message>
        <source>IPAddress</source>
        <translation>IP 地址</translation>
    </message>
    <message>
        <source>ChannelNumber</source>
        <translation>通道号</translation>
    </message>
</context>
<context>
    <name>MODULEHost::ControlPanel</name>
    <message>
        <source>   Operation and Control</source>
        <translation>   操作与控制</translation>
    </message>
    <message>
        <source>   Configuration and Management</source>
        <translation>   配置与管理</translation>
    </message>
</context>
<context>
    <name>MODULEHost::EditAreaChannelDlg</name>
    <message>
        <source>Dialog</source>
        <translation>Dialog</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>确定</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>错误</translation>
    </message>
    <message>
        <source>Edit Channel</source>
        <translation>编辑通道</translation>
    </message>
    <message>
        <source>Channel Name:</source>
        <translation>通道名称：</translation>
    </message>
    <message>
        <source>Channel Name can&apos;t be empty!</source>
        <translation>通道名称不能为空！</translation>
    </message>
    <message>
        <source>Editing...</source>
        <translation>正在编辑...</translation>
    </message>
    <message>
        <source>Edit channel fail!</source>
        <translation>编辑通道失败！</translation>
    </message>
</context>
<context>
    <name>MODULEHost::EditGroupDlg</name>
    <message>
        <source>Dialog</source>
        <translation>Dialog</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>确定</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>错误</translation>
    </message>
    <message>
        <source>Group Name can&apos;t be empty!</source>
        <translation>分组名称不能为空！</translation>
    </message>
    <message>
        <source>Group already exists!</source>
        <translation>分组已存在！</translation>
    </message>
    <message>
        <source>Group already exists in the database (letter case aside)!</source>
        <translation>数据库中已存在同名分组（不区分大小写）！</translation>
    </message>
    <message>
        <source>Edit Group</source>
        <translation>编辑分组</translation>
    </message>
    <message>
        <source>Group Name:</source>
        <translation>分组名称：</translation>
    </message>
    <message>
        <source>Editing region...</source>
        <translation>正在编辑分组...</translation>
    </message>
    <message>
        <source>Edit group fail!</source>
        <translation>编辑分组失败！</translation>
    </message>
</context>
<context>
    <name>MODULEHost::EditPointDlg</name>
    <message>
        <source>Unknown</source>
        <translation>未知</translation>
    </message>
    <message>
        <source>CARD</source>
        <translation>CARD</translation>
    </message>
    <message>
        <source>HARDCARD</source>
        <translation>HARDCARD</translation>
    </message>
    <message>
        <source>DVR</source>
        <translation>DVR</translation>
    </message>
    <message>
        <source>IPC</source>
        <translation>IPC</translation>
    </message>
    <message>
        <source>NVR</source>
        <translation>NVR</translation>
    </message>
    <message>
        <source>BNVR</source>
        <translation>BNVR</translation>
    </message>
    <message>
        <source>Dialog</source>
        <translation>对话框</translation>
    </message>
    <message>
        <source>Editing device...</source>
        <translation>正在编辑设备...</translation>
    </message>
    <message>
        <source>Edit Devices</source>
        <translation>编辑设备</translation>
    </message>
    <message>
        <source>Edit device fail!</source>
        <translation>编辑设备失败！</translation>
    </message>
    <message>
        <source>Device Name can&apos;t be empty!</source>
        <translation>设备名称不能为空！</translation>
    </message>
    <message>
        <source>IP address is wrong!</source>
        <translation>IP 地址错误！</translation>
    </message>
    <message>
        <source>Port can&apos;t be more than 65535!</source>
        <translation>端口不能大于 65535！</translation>
    </message>
</context>
<context>
    <name>MODULEHost::ElectroicMap</name>
    <message>
        <source>Form</source>
        <translation>窗体</translation>
    </message>
</context>
<context>
    <name>MODULEHost::ElectroicMapSetPage</name>
    <message>
        <source>Form</source>
        <translation>窗体</translation>
    </message>
    <message>
        <source>Delete Point</source>
        <translation>删除点位</translation>
    </message>
    <message>
        <source>Delete Map</source>
        <translation>删除地图</translation>
    </message>
    <message>
        <source>Replace Map</source>
        <translation>替换地图</translation>
    </message>
    <message>
        <source>Add Map</source>
        <translation>添加地图</translation>
    </message>
    <message>
        <source>Please select channel point to delete</source>
        <translation>请选择要删除的通道点位</translation>
    </message>
    <message>
        <source>The operation will delete channel point,continue?</source>
        <translation>该操作将删除通道点位，是否继续？</translation>
    </message>
    <message>
        <source>The operation will delete areas map,continue?</source>
        <translation>该操作将删除区域地图，是否继续？</translation>
    </message>
    <message>
        <source>Copy map file fail!</source>
        <translation>复制地图文件失败！</translation>
    </message>
    <message>
        <source>Map Set</source>
        <translation>地图设置</translation>
    </message>
    <message>
        <source>Save map point fail!</source>
        <translation>保存地图点位失败！</translation>
    </message>
    <message>
        <source>Delete map fail!</source>
        <translation>删除地图失败！</translation>
    </message>
</context>
<context>
    <name>MODULEHost::ElectroicMapTabView</name>
    <message>
        <source>Map View</source>
        <translation>地图浏览</translation>
    </message>
    <message>
        <source>Map Set</source>
        <translation>地图设置</translation>
    </message>
</context>
<context>
    <name>MODULEHost::ElectroicMapViewPage</name>
    <message>
        <source>Full Screen</source>
        <translation>全屏</translation>
    </message>
</context>
<context>
    <name>MODULEHost::FormAccountTabView</name>
    <message>
        <source>User Manager</source>
        <translation>用户管理</translation>
    </message>
    <message>
        <source>User Role</source>
        <translation>用户角色</translation>
    </message>
</context>
<context>
    <name>MODULEHost::FormAddUserRole</name>
    <message>
        <source>Add Role</source>
        <translation>添加角色</translation>
    </message>
    <message>
        <source>Role Name:</source>
        <translation>角色名称：</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>确定</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>Edit Role</source>
        <translation>编辑角色</translation>
    </message>
    <message>
        <source>Input can&apos;t be &apos; or \ !</source>
        <translation>输入不能包含 &apos; 或 \ ！</translation>
    </message>
    <message>
        <source>Role Name can&apos;t be empty!</source>
        <translation>角色名称不能为空！</translation>
    </message>
    <message>
        <source>Role Name has exist!</source>
        <translation>角色名称已存在！</translation>
    </message>
</context>
<context>
    <name>MODULEHost::FormListRadio</name>
    <message>
        <source>border:none;</source>
        <translation>border:none;</translation>
    </message>
</context>
<context>
    <name>MODULEHost::FormUserManagerTabView</name>
    <message>
        <source>Add</source>
        <translation>添加</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>删除</translation>
    </message>
    <message>
        <source>Edit</source>
        <translation>编辑</translation>
    </message>
    <message>
        <source>Warn</source>
        <translation>警告</translation>
    </message>
    <message>
        <source>Please choose one Item!</source>
        <translation>请选择一项！</translation>
    </message>
    <message>
        <source>Do you want delete this account?</source>
        <translation>确定要删除该账户吗？</translation>
    </message>
    <message>
        <source>You can not delete this user!</source>
        <translation>不能删除该用户！</translation>
    </message>
    <message>
        <source>Delete account fail</source>
        <translation>删除账户失败</translation>
    </message>
    <message>
        <source>Adding account</source>
        <translation>正在添加账户</translation>
    </message>
    <message>
        <source>Add account fail</source>
        <translation>添加账户失败</translation>
    </message>
    <message>
        <source>Editing account</source>
        <translation>正在编辑账户</translation>
    </message>
    <message>
        <source>Edit account fail</source>
        <translation>编辑账户失败</translation>
    </message>
    <message>
        <source>Deleting account</source>
        <translation>正在删除账户</translation>
    </message>
</context>
<context>
    <name>MODULEHost::FormUserRoleControlPanel</name>
    <message>
        <source>Role Info</source>
        <translation>角色信息</translation>
    </message>
    <message>
        <source>add role</source>
        <translation>添加角色</translation>
    </message>
    <message>
        <source>delete role</source>
        <translation>删除角色</translation>
    </message>
    <message>
        <source>edit role</source>
        <translation>编辑角色</translation>
    </message>
    <message>
        <source>Adding role</source>
        <translation>正在添加角色</translation>
    </message>
    <message>
        <source>Warn</source>
        <translation>警告</translation>
    </message>
    <message>
        <source>Add role fail!</source>
        <translation>添加角色失败！</translation>
    </message>
    <message>
        <source>You should choose one role!</source>
        <translation>请选择一个角色！</translation>
    </message>
    <message>
        <source>Editing role</source>
        <translation>正在编辑角色</translation>
    </message>
    <message>
        <source>Edit role fail!</source>
        <translation>编辑角色失败！</translation>
    </message>
    <message>
        <source>Delete the role, the account will not be able to log on</source>
        <translation>删除该角色后，相关账户将无法登录</translation>
    </message>
    <message>
        <source>Deleting role</source>
        <translation>正在删除角色</translation>
    </message>
    <message>
        <source>Delete role fail!</source>
        <translation>删除角色失败！</translation>
    </message>
    <message>
        <source>Search</source>
        <translation>搜索</translation>
    </message>
</context>
<context>
    <name>MODULEHost::FormUserRoleTabView</name>
    <message>
        <source>Save</source>
        <translation>保存</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
</context>
<context>
    <name>MODULEHost::FormUserRoleTreeWidget</name>
    <message>
        <source>    Server Configure</source>
        <translation>    服务器配置</translation>
    </message>
    <message>
        <source>    Point Configure</source>
        <translation>    点位配置</translation>
    </message>
    <message>
        <source>    Video</source>
        <translation>    视频</translation>
    </message>
    <message>
        <source>    Alarm Video</source>
        <translation>    报警视频</translation>
    </message>
    <message>
        <source>  storeServer</source>
        <translation>  存储服务器</translation>
    </message>
    <message>
        <source>  matrixServer</source>
        <translation>  矩阵服务器</translation>
    </message>
    <message>
        <source>  alarmServer</source>
        <translation>  报警服务器</translation>
    </message>
    <message>
        <source>  mapServer</source>
        <translation>  地图服务器</translation>
    </message>
    <message>
        <source>  pointConfig</source>
        <translation>  点位配置</translation>
    </message>
    <message>
        <source>Warn</source>
        <translation>警告</translation>
    </message>
    <message>
        <source>Please choose one Role!</source>
        <translation>请选择一个角色！</translation>
    </message>
    <message>
        <source>Saving Role Info!</source>
        <translation>正在保存角色信息！</translation>
    </message>
    <message>
        <source>Save role info fail!</source>
        <translation>保存角色信息失败！</translation>
    </message>
    <message>
        <source>Roll info changed, Save it ?</source>
        <translation>角色信息已更改，是否保存？</translation>
    </message>
</context>
<context>
    <name>MODULEHost::FormUserTableView</name>
    <message>
        <source>Order</source>
        <translation>序号</translation>
    </message>
    <message>
        <source>Account</source>
        <translation>账户</translation>
    </message>
    <message>
        <source>CellPhoneNo</source>
        <translation>手机号码</translation>
    </message>
    <message>
        <source>Mail</source>
        <translation>邮箱</translation>
    </message>
    <message>
        <source>Role</source>
        <translation>角色</translation>
    </message>
    <message>
        <source>manager</source>
        <translation>管理员</translation>
    </message>
    <message>
        <source>%1</source>
        <translation>%1</translation>
    </message>
</context>
<context>
    <name>MODULEHost::GroupSettingPage</name>
    <message>
        <source>Form</source>
        <translation>窗体</translation>
    </message>
    <message>
        <source>Group List</source>
        <translation>分组列表</translation>
    </message>
    <message>
        <source>Add Group</source>
        <translation>添加分组</translation>
    </message>
    <message>
        <source>Delete Group</source>
        <translation>删除分组</translation>
    </message>
    <message>
        <source>Edit Group</source>
        <translation>编辑分组</translation>
    </message>
    <message>
        <source>Group Channels</source>
        <translation>分组通道</translation>
    </message>
    <message>
        <source>Add</source>
        <translation>添加</translation>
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
        <source>load...</source>
        <translation>加载中...</translation>
    </message>
    <message>
        <source>Add group</source>
        <translation>添加分组</translation>
    </message>
    <message>
        <source>Import</source>
        <translation>导入</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>错误</translation>
    </message>
    <message>
        <source>Delete group fail!</source>
        <translation>删除分组失败！</translation>
    </message>
    <message>
        <source>Edit group</source>
        <translation>编辑分组</translation>
    </message>
    <message>
        <source>Deleting...</source>
        <translation>正在删除...</translation>
    </message>
    <message>
        <source>Delete channel fail!</source>
        <translation>删除通道失败！</translation>
    </message>
    <message>
        <source>add...</source>
        <translation>添加中...</translation>
    </message>
    <message>
        <source>Please select one group to delete!</source>
        <translation>请选择一个要删除的分组！</translation>
    </message>
    <message>
        <source>The operation will delete all the channels in the group,continue?</source>
        <translation>此操作将删除该分组中的所有通道，是否继续？</translation>
    </message>
    <message>
        <source>Please select one group be modified!</source>
        <translation>请选择一个要修改的分组！</translation>
    </message>
    <message>
        <source>Please Select One Channel!</source>
        <translation>请选择一个通道！</translation>
    </message>
    <message>
        <source>Please select Channels to delete</source>
        <translation>请选择要删除的通道</translation>
    </message>
    <message>
        <source>Delete Channel</source>
        <translation>删除通道</translation>
    </message>
    <message>
        <source>The operation will delete you have selected channels,continue?</source>
        <translation>此操作将删除所选的通道，是否继续？</translation>
    </message>
</context>
<context>
    <name>MODULEHost::ImportDlg</name>
    <message>
        <source>Importing...</source>
        <translation>正在导入...</translation>
    </message>
    <message>
        <source>Form</source>
        <translation>Form</translation>
    </message>
    <message>
        <source>Import</source>
        <translation>导入</translation>
    </message>
    <message>
        <source>Import All</source>
        <translation>全部导入</translation>
    </message>
    <message>
        <source>Import one imported channel!</source>
        <translation>该通道已导入！</translation>
    </message>
    <message>
        <source>import one channel fail</source>
        <translation>导入通道失败</translation>
    </message>
    <message>
        <source>Please select Devices or  channels.</source>
        <translation>请选择设备或通道。</translation>
    </message>
    <message>
        <source>Please select one group to import.</source>
        <translation>请选择一个要导入的分组。</translation>
    </message>
    <message>
        <source>Warn</source>
        <translation>警告</translation>
    </message>
    <message>
        <source>Do you want import all channels?</source>
        <translation>确定要导入全部通道吗？</translation>
    </message>
    <message>
        <source>Add group</source>
        <translation>添加分组</translation>
    </message>
    <message>
        <source>Device</source>
        <translation>设备</translation>
    </message>
    <message>
        <source>Group</source>
        <translation>分组</translation>
    </message>
</context>
<context>
    <name>MODULEHost::MapOper</name>
    <message>
        <source>Reading the map picture...</source>
        <translation>正在读取地图图片...</translation>
    </message>
</context>
<context>
    <name>MODULEHost::MapView</name>
    <message>
        <source>Map points cannot be read now, please choose the area again later.</source>
        <translation>暂时无法读取地图点位，请稍后重新选择区域。</translation>
    </message>
</context>
<context>
    <name>MODULEHost::PTZConfigTabWid</name>
    <message>
        <source>Preset</source>
        <translation>预置点</translation>
    </message>
    <message>
        <source>Patrol</source>
        <translation>巡航</translation>
    </message>
</context>
<context>
    <name>MODULEHost::PTZPatrolWidget</name>
    <message>
        <source>Call Patrol</source>
        <translation>调用巡航</translation>
    </message>
    <message>
        <source>Stop</source>
        <translation>停止</translation>
    </message>
    <message>
        <source>Edit</source>
        <translation>编辑</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>删除</translation>
    </message>
</context>
<context>
    <name>MODULEHost::PTZPresetWidget</name>
    <message>
        <source>Call Preset</source>
        <translation>调用预置点</translation>
    </message>
    <message>
        <source>Add Preset</source>
        <translation>添加预置点</translation>
    </message>
    <message>
        <source>Delete Preset</source>
        <translation>删除预置点</translation>
    </message>
    <message>
        <source>Not more than 255 preset points!</source>
        <translation>预置点不能超过 255 个！</translation>
    </message>
</context>
<context>
    <name>MODULEHost::PelkoptzBox</name>
    <message>
        <source>Apert</source>
        <translation>光圈</translation>
    </message>
    <message>
        <source>Focus</source>
        <translation>聚焦</translation>
    </message>
    <message>
        <source>Zoom</source>
        <translation>变倍</translation>
    </message>
    <message>
        <source>Assist</source>
        <translation>辅助</translation>
    </message>
</context>
<context>
    <name>MODULEHost::PlayerViewTree</name>
    <message>
        <source>Default View</source>
        <translation>默认视图</translation>
    </message>
    <message>
        <source>New View</source>
        <translation>新建视图</translation>
    </message>
    <message>
        <source>Deleting view...</source>
        <translation>正在删除视图...</translation>
    </message>
    <message>
        <source>Searching...</source>
        <translation>正在搜索...</translation>
    </message>
    <message>
        <source>Delete View</source>
        <translation>删除视图</translation>
    </message>
    <message>
        <source>The operation will delete the view,continue?</source>
        <translation>此操作将删除该视图，是否继续？</translation>
    </message>
    <message>
        <source>Delete view fail!</source>
        <translation>删除视图失败！</translation>
    </message>
</context>
<context>
    <name>MODULEHost::PointConfig</name>
    <message>
        <source>Warn</source>
        <translation>警告</translation>
    </message>
    <message>
        <source>Insufficient permissions,Please contact the system administrator!</source>
        <translation>权限不足，请联系系统管理员！</translation>
    </message>
    <message>
        <source>Form</source>
        <translation>窗体</translation>
    </message>
</context>
<context>
    <name>MODULEHost::PointSettingPage</name>
    <message>
        <source>Form</source>
        <translation>Form</translation>
    </message>
    <message>
        <source>Client Device</source>
        <translation>客户端设备</translation>
    </message>
    <message>
        <source>Add</source>
        <translation>添加</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>删除</translation>
    </message>
    <message>
        <source>Edit</source>
        <translation>编辑</translation>
    </message>
    <message>
        <source>Auto Search（15s）</source>
        <translation>自动搜索（15秒）</translation>
    </message>
    <message>
        <source>Join In Manages</source>
        <translation>加入管理</translation>
    </message>
    <message>
        <source>    All Devices</source>
        <translation>    全部设备</translation>
    </message>
    <message>
        <source>    Only Onvif</source>
        <translation>    仅 Onvif</translation>
    </message>
    <message>
        <source>    Only Vistrel</source>
        <translation>    仅 Vistrel</translation>
    </message>
    <message>
        <source>Fliter Selected Devices</source>
        <translation>过滤已选设备</translation>
    </message>
</context>
<context>
    <name>MODULEHost::ServerWatchCore</name>
    <message>
        <source>Store Server IP:%1 %2</source>
        <translation>存储服务器 IP：%1 %2</translation>
    </message>
    <message>
        <source>Matrix Server IP:%1 %2</source>
        <translation>矩阵服务器 IP：%1 %2</translation>
    </message>
</context>
<context>
    <name>MODULEHost::ShortCutViewTree</name>
    <message>
        <source>Custom View</source>
        <translation>自定义视图</translation>
    </message>
</context>
<context>
    <name>MODULEHost::TreeNodeMenu</name>
    <message>
        <source>New View</source>
        <translation>新建视图</translation>
    </message>
    <message>
        <source>Delete View</source>
        <translation>删除视图</translation>
    </message>
    <message>
        <source>Edit View</source>
        <translation>编辑视图</translation>
    </message>
</context>
<context>
    <name>MODULEHost::UserManager</name>
    <message>
        <source>user base info</source>
        <translation>用户基本信息</translation>
    </message>
    <message>
        <source>user role</source>
        <translation>用户角色</translation>
    </message>
    <message>
        <source>User:</source>
        <translation>用户名：</translation>
    </message>
    <message>
        <source>Password:</source>
        <translation>密码：</translation>
    </message>
    <message>
        <source>Cell-phone NO:</source>
        <translation>手机号码：</translation>
    </message>
    <message>
        <source> Mail:</source>
        <translation> 邮箱：</translation>
    </message>
    <message>
        <source>Enter</source>
        <translation>确定</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>_ . - 0-9 a-z A-Z</source>
        <translation>_ . - 0-9 a-z A-Z</translation>
    </message>
    <message>
        <source>Input can&apos;t be &apos; or \ !</source>
        <translation>输入不能包含 &apos; 或 \ ！</translation>
    </message>
    <message>
        <source>Modify</source>
        <translation>修改</translation>
    </message>
    <message>
        <source>Next</source>
        <translation>下一步</translation>
    </message>
    <message>
        <source>Create</source>
        <translation>创建</translation>
    </message>
    <message>
        <source>user name can not be empty!</source>
        <translation>用户名不能为空！</translation>
    </message>
    <message>
        <source>user name has exist!</source>
        <translation>用户名已存在！</translation>
    </message>
    <message>
        <source>password can not be empty!</source>
        <translation>密码不能为空！</translation>
    </message>
    <message>
        <source>please choose one Role!</source>
        <translation>请选择一个角色！</translation>
    </message>
    <message>
        <source>User Management</source>
        <translation>用户管理</translation>
    </message>
    <message>
        <source>User name</source>
        <translation>用户名</translation>
    </message>
    <message>
        <source>Password</source>
        <translation>密码</translation>
    </message>
    <message>
        <source>Cell-phone number</source>
        <translation>电话号码</translation>
    </message>
    <message>
        <source>E-mail</source>
        <translation>电子邮箱</translation>
    </message>
</context>
<context>
    <name>MODULEHost::VideoPanel</name>
    <message>
        <source>Searching...</source>
        <translation>正在搜索...</translation>
    </message>
</context>
<context>
    <name>MODULEHost::VideoView</name>
    <message>
        <source>View</source>
        <translation>视图</translation>
    </message>
    <message>
        <source>Camera</source>
        <translation>摄像机</translation>
    </message>
    <message>
        <source>PLZ Control</source>
        <translation>云台控制</translation>
    </message>
    <message>
        <source>Save view as...</source>
        <translation>视图另存为...</translation>
    </message>
    <message>
        <source>Divide Window</source>
        <translation>画面分割</translation>
    </message>
    <message>
        <source>Record All</source>
        <translation>全部录像</translation>
    </message>
    <message>
        <source>Stop Record</source>
        <translation>停止录像</translation>
    </message>
    <message>
        <source>Disconnect All</source>
        <translation>全部断开</translation>
    </message>
    <message>
        <source>Mute</source>
        <translation>静音</translation>
    </message>
    <message>
        <source>FullScreen</source>
        <translation>全屏</translation>
    </message>
    <message>
        <source>View Error!</source>
        <translation>视图错误！</translation>
    </message>
    <message>
        <source>Repeated channel does not exist,position:</source>
        <translation>重复的通道不存在，位置：</translation>
    </message>
    <message>
        <source>%1!</source>
        <translation>%1！</translation>
    </message>
    <message>
        <source>Save View</source>
        <translation>保存视图</translation>
    </message>
    <message>
        <source>Save Modification To Current View:</source>
        <translation>是否将修改保存到当前视图：</translation>
    </message>
    <message>
        <source>?</source>
        <translation>？</translation>
    </message>
    <message>
        <source>Save view...</source>
        <translation>正在保存视图...</translation>
    </message>
    <message>
        <source>Save view fail!</source>
        <translation>保存视图失败！</translation>
    </message>
</context>
<context>
    <name>MODULEHost::ViewNameDialog</name>
    <message>
        <source>View Name:</source>
        <translation>视图名称：</translation>
    </message>
    <message>
        <source>error</source>
        <translation>错误</translation>
    </message>
    <message>
        <source>View Name can&apos;t be empty!</source>
        <translation>视图名称不能为空！</translation>
    </message>
    <message>
        <source>The name of view has exsit!</source>
        <translation>该视图名称已存在！</translation>
    </message>
    <message>
        <source>Add view fail!</source>
        <translation>添加视图失败！</translation>
    </message>
    <message>
        <source>Add View</source>
        <translation>添加视图</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>确定</translation>
    </message>
    <message>
        <source>Adding View...</source>
        <translation>正在添加视图...</translation>
    </message>
    <message>
        <source>Save View</source>
        <translation>保存视图</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>保存</translation>
    </message>
    <message>
        <source>Adding view...</source>
        <translation>正在添加视图...</translation>
    </message>
    <message>
        <source>Edit View</source>
        <translation>编辑视图</translation>
    </message>
    <message>
        <source>Editing view...</source>
        <translation>正在编辑视图...</translation>
    </message>
    <message>
        <source>Edit view fail!</source>
        <translation>编辑视图失败！</translation>
    </message>
    <message>
        <source>Dialog</source>
        <translation>Dialog</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
</context>
<context>
    <name>MODULEHost::pointform</name>
    <message>
        <source>Add</source>
        <translation>添加</translation>
    </message>
    <message>
        <source>Edit</source>
        <translation>编辑</translation>
    </message>
    <message>
        <source>Device Name：</source>
        <translation>设备名称：</translation>
    </message>
    <message>
        <source>VistrelID：</source>
        <translation>Vistrel 编号：</translation>
    </message>
    <message>
        <source>Device Type：</source>
        <translation>设备类型：</translation>
    </message>
    <message>
        <source>IP Address：</source>
        <translation>IP 地址：</translation>
    </message>
    <message>
        <source>Port：</source>
        <translation>端口：</translation>
    </message>
    <message>
        <source>Account：</source>
        <translation>账户：</translation>
    </message>
    <message>
        <source>Password：</source>
        <translation>密码：</translation>
    </message>
    <message>
        <source>ChannelCount：</source>
        <translation>通道数：</translation>
    </message>
    <message>
        <source>Define Device Name As Group Name</source>
        <translation>将设备名称作为分组名称</translation>
    </message>
    <message>
        <source>Sure</source>
        <translation>确定</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>Input can&apos;t be &apos; or \ !</source>
        <translation>输入不能包含 &apos; 或 \ ！</translation>
    </message>
</context>
<context>
    <name>MODULEHost::private_impl::PelkoTableHeader</name>
    <message>
        <source>All</source>
        <translation>全部</translation>
    </message>
</context>
<context>
    <name>PARSERCFG::AboutDlg</name>
    <message>
        <source>About</source>
        <translation>关于</translation>
    </message>
    <message>
        <source>Brenlow Pelko Ostrel</source>
        <translation>Brenlow Pelko Ostrel 视频监控客户端</translation>
    </message>
    <message>
        <source>Version %1</source>
        <translation>版本 %1</translation>
    </message>
    <message>
        <source>Copyright (C) Brenlow. All rights reserved.</source>
        <translation>版权所有 (C) Brenlow。保留所有权利。</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>确定</translation>
    </message>
</context>
<context>
    <name>PARSERCFG::PelkomessageBox</name>
    <message>
        <source>OK</source>
        <translation>确定</translation>
    </message>
    <message>
        <source>Yes</source>
        <translation>是</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>保存</translation>
    </message>
    <message>
        <source>Don&apos;t Save</source>
        <translation>不保存</translation>
    </message>
    <message>
        <source>No</source>
        <translation>否</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>关闭</translation>
    </message>
</context>
<context>
    <name>PARSERCFG::systemconfigdlg</name>
    <message>
        <source>Main Stream</source>
        <translation>主码流</translation>
    </message>
    <message>
        <source>Sub Stream</source>
        <translation>子码流</translation>
    </message>
    <message>
        <source>System Config</source>
        <translation>系统配置</translation>
    </message>
    <message>
        <source>./RecordDir/</source>
        <translation>./RecordDir/</translation>
    </message>
    <message>
        <source>Browse...</source>
        <translation>浏览...</translation>
    </message>
    <message>
        <source>Record Path:</source>
        <translation>录像路径：</translation>
    </message>
    <message>
        <source>Live Stream:</source>
        <translation>实时码流：</translation>
    </message>
    <message>
        <source>Video Wall Stream:</source>
        <translation>电视墙码流：</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>保存</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>Save config fail! Please check the file permission.</source>
        <translation>保存配置失败！请检查文件权限。</translation>
    </message>
    <message>
        <source>Record Path</source>
        <translation>录像路径</translation>
    </message>
    <message>
        <source>Input can&apos;t be &apos; or \ !</source>
        <translation>输入不能包含 &apos; 或 \ ！</translation>
    </message>
</context>
<context>
    <name>PELKO_ALARM_MODULE::AlarmConfigSignals</name>
    <message>
        <source>unknown</source>
        <translation>未知</translation>
    </message>
</context>
<context>
    <name>PELKO_ALARM_MODULE::AlarmInteractionPort</name>
    <message>
        <source> has no value</source>
        <translation> 无对应名称</translation>
    </message>
</context>
<context>
    <name>PELKO_ALARM_MODULE::AlarmConfigPage</name>
    <message>
        <source>Alarm server connect ok and Logining...</source>
        <translation>报警服务器连接成功，正在登录...</translation>
    </message>
    <message>
        <source>Alarm server connect fail!</source>
        <translation>报警服务器连接失败！</translation>
    </message>
    <message>
        <source>Alarm server connect timeout!</source>
        <translation>报警服务器连接超时！</translation>
    </message>
    <message>
        <source>Alarm server is still answering an earlier request!</source>
        <translation>报警服务器仍在处理之前的请求！</translation>
    </message>
    <message>
        <source>Alarm server disconnected!</source>
        <translation>报警服务器已断开！</translation>
    </message>
    <message>
        <source>Alarm server connect abnormal!</source>
        <translation>报警服务器连接异常！</translation>
    </message>
    <message>
        <source>unknown error!</source>
        <translation>未知错误！</translation>
    </message>
    <message>
        <source>Alarm server connect ok and login ok!</source>
        <translation>报警服务器连接成功，登录成功！</translation>
    </message>
    <message>
        <source>Alarm server connect ok but login fail!</source>
        <translation>报警服务器连接成功，但登录失败！</translation>
    </message>
    <message>
        <source>Alarm server connect ok but json invalid!</source>
        <translation>报警服务器连接成功，但 JSON 无效！</translation>
    </message>
    <message>
        <source>Alarm server connect ok but password error!</source>
        <translation>报警服务器连接成功，但密码错误！</translation>
    </message>
    <message>
        <source>Alarm server connect ok but user not exist!</source>
        <translation>报警服务器连接成功，但用户不存在！</translation>
    </message>
    <message>
        <source>Alarm server connect ok but mysql failed!</source>
        <translation>报警服务器连接成功，但数据库出错！</translation>
    </message>
    <message>
        <source>Video Alarm</source>
        <translation>视频报警</translation>
    </message>
    <message>
        <source>Connect Alarm Server</source>
        <translation>正在连接报警服务器</translation>
    </message>
    <message>
        <source>Add alarm server...</source>
        <translation>正在添加报警服务器...</translation>
    </message>
    <message>
        <source>Prompt</source>
        <translation>提示</translation>
    </message>
    <message>
        <source>Add alarm server fail!</source>
        <translation>添加报警服务器失败！</translation>
    </message>
    <message>
        <source>Edit alarm server...</source>
        <translation>正在修改报警服务器...</translation>
    </message>
    <message>
        <source>Edit alarm server fail!</source>
        <translation>修改报警服务器失败！</translation>
    </message>
    <message>
        <source>Make sure to delete the alarm server?</source>
        <translation>确定要删除报警服务器吗？</translation>
    </message>
    <message>
        <source>Delete alarm server...</source>
        <translation>正在删除报警服务器...</translation>
    </message>
    <message>
        <source>Delete alarm server fail!</source>
        <translation>删除报警服务器失败！</translation>
    </message>
    <message>
        <source>Alarm server not connect yet!</source>
        <translation>报警服务器尚未连接！</translation>
    </message>
</context>
<context>
    <name>PELKO_ALARM_MODULE::AlarmConfigTableWt</name>
    <message>
        <source>Device Name</source>
        <translation>设备名称</translation>
    </message>
    <message>
        <source>Alarm Type</source>
        <translation>报警类型</translation>
    </message>
    <message>
        <source>Alarm SubType</source>
        <translation>报警子类型</translation>
    </message>
    <message>
        <source>Control State</source>
        <translation>布控状态</translation>
    </message>
    <message>
        <source>DeviceId</source>
        <translation>设备编号</translation>
    </message>
    <message>
        <source>Set control</source>
        <translation>已布控</translation>
    </message>
    <message>
        <source>Remove control</source>
        <translation>已撤控</translation>
    </message>
</context>
<context>
    <name>PELKO_ALARM_MODULE::ModifyAlarmServerDlg</name>
    <message>
        <source>Name:</source>
        <translation>名称：</translation>
    </message>
    <message>
        <source>IPAddress:</source>
        <translation>IP地址：</translation>
    </message>
    <message>
        <source>Port:</source>
        <translation>端口：</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>保存</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>Add Alarm Server</source>
        <translation>添加报警服务器</translation>
    </message>
    <message>
        <source>Edit Alarm Server</source>
        <translation>修改报警服务器</translation>
    </message>
    <message>
        <source>Please enter alarm server name!</source>
        <translation>请输入报警服务器名称！</translation>
    </message>
    <message>
        <source>Please enter alarm server ip!</source>
        <translation>请输入报警服务器IP！</translation>
    </message>
    <message>
        <source>Please enter alarm server port!</source>
        <translation>请输入报警服务器端口！</translation>
    </message>
    <message>
        <source>Input can&apos;t be &apos; or \ !</source>
        <translation>输入不能包含 &apos; 或 \ ！</translation>
    </message>
</context>
<context>
    <name>PELKO_ALARM_MODULE::VideoAlarmConfigPage</name>
    <message>
        <source>Area List</source>
        <translation>区域列表</translation>
    </message>
    <message>
        <source>Alarm Config</source>
        <translation>报警配置</translation>
    </message>
    <message>
        <source>Deploy Alarm </source>
        <translation>布防报警</translation>
    </message>
    <message>
        <source>Shield Alarm</source>
        <translation>屏蔽报警</translation>
    </message>
    <message>
        <source>Set Control</source>
        <translation>布控</translation>
    </message>
    <message>
        <source>Remove Control</source>
        <translation>撤控</translation>
    </message>
    <message>
        <source>Show Deploy Alarm</source>
        <translation>显示布防报警</translation>
    </message>
    <message>
        <source>Show Shield Alarm</source>
        <translation>显示屏蔽报警</translation>
    </message>
    <message>
        <source>Load shield alarm...</source>
        <translation>正在加载屏蔽报警...</translation>
    </message>
    <message>
        <source>Load deploy alarm...</source>
        <translation>正在加载布防报警...</translation>
    </message>
    <message>
        <source>Prompt</source>
        <translation>提示</translation>
    </message>
    <message>
        <source>Please select alarm to deploy</source>
        <translation>请选择要布防的报警</translation>
    </message>
    <message>
        <source>Please select alarm to shield</source>
        <translation>请选择要屏蔽的报警</translation>
    </message>
    <message>
        <source>deploy alarm...</source>
        <translation>正在布防报警...</translation>
    </message>
    <message>
        <source>shield alarm...</source>
        <translation>正在屏蔽报警...</translation>
    </message>
    <message>
        <source>Please select alarm to control</source>
        <translation>请选择要布控的报警</translation>
    </message>
    <message>
        <source>Please select alarm to remove control</source>
        <translation>请选择要撤控的报警</translation>
    </message>
</context>
<context>
    <name>PELKO_ALARM_MODULE::AlarmVideoInfoLabel</name>
    <message>
        <source>Channel Name:</source>
        <translation>通道名称：</translation>
    </message>
    <message>
        <source>Device Name:</source>
        <translation>设备名称：</translation>
    </message>
    <message>
        <source>Area Name:</source>
        <translation>区域名称：</translation>
    </message>
    <message>
        <source>Alarm Type:</source>
        <translation>报警类型：</translation>
    </message>
    <message>
        <source>Alarm Describe:</source>
        <translation>报警描述：</translation>
    </message>
    <message>
        <source>Responsible:</source>
        <translation>负责人：</translation>
    </message>
    <message>
        <source>Responsible Tel:</source>
        <translation>负责人电话：</translation>
    </message>
</context>
<context>
    <name>PELKO_ALARM_MODULE::AlarmVideoOperButtonsWt</name>
    <message>
        <source>AlarmVideoOperButtonsWt</source>
        <translation>报警视频操作</translation>
    </message>
</context>
<context>
    <name>PELKO_ALARM_MODULE::AlarmPopupDialog</name>
    <message>
        <source>Form</source>
        <translation>窗体</translation>
    </message>
    <message>
        <source>The latest warning</source>
        <translation>最新报警</translation>
    </message>
    <message>
        <source>DeviceName</source>
        <translation>设备名称</translation>
    </message>
    <message>
        <source>AlarmSubType</source>
        <translation>报警子类型</translation>
    </message>
    <message>
        <source>Detail</source>
        <translation>详情</translation>
    </message>
    <message>
        <source>MapVideo</source>
        <translation>地图视频</translation>
    </message>
</context>
<context>
    <name>PELKO_ALARM_MODULE::AlarmVideoDlg</name>
    <message>
        <source>AlarmVideoDlg</source>
        <translation>报警视频</translation>
    </message>
    <message>
        <source>Prompt</source>
        <translation>提示</translation>
    </message>
    <message>
        <source>Alarm server disconnect, can&apos;t handle alarm!</source>
        <translation>报警服务器未连接，无法处理报警！</translation>
    </message>
    <message>
        <source>All Alarm has handled!</source>
        <translation>所有报警均已处理！</translation>
    </message>
    <message>
        <source>Fault Alarm</source>
        <translation>误报</translation>
    </message>
</context>
<context>
    <name>PELKO_ALARM_MODULE::AlarmVideoRecordingViewDlg</name>
    <message>
        <source>AlarmVideoDlg</source>
        <translation>报警录像</translation>
    </message>
    <message>
        <source>Prompt</source>
        <translation>提示</translation>
    </message>
    <message>
        <source>Do you want to handle alarm?</source>
        <translation>是否处理该报警？</translation>
    </message>
</context>
<context>
    <name>PELKO_ALARM_MODULE::HandleAlarmDlg</name>
    <message>
        <source>Dialog</source>
        <translation>对话框</translation>
    </message>
    <message>
        <source>Handle</source>
        <translation>处理</translation>
    </message>
    <message>
        <source>Describe:</source>
        <translation>描述：</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>Describe can&apos;t be empty!</source>
        <translation>描述不能为空！</translation>
    </message>
    <message>
        <source>Input can&apos;t be &apos; or \ !</source>
        <translation>输入不能包含 &apos; 或 \ ！</translation>
    </message>
</context>
<context>
    <name>PELKO_DIGITALMATRIX_MODULE::CustomSearchEdit</name>
    <message>
        <source>Search ...</source>
        <translation>搜索 ...</translation>
    </message>
</context>
<context>
    <name>PELKO_DIGITALMATRIX_MODULE::DigitalMatrix</name>
    <message>
        <source>Form</source>
        <translation>窗体</translation>
    </message>
    <message>
        <source>Delete server</source>
        <translation>删除服务器</translation>
    </message>
    <message>
        <source>server switch</source>
        <translation>服务器开关</translation>
    </message>
    <message>
        <source>Edit server</source>
        <translation>编辑服务器</translation>
    </message>
    <message>
        <source>turnshow</source>
        <translation>轮巡</translation>
    </message>
    <message>
        <source>reset</source>
        <translation>重置</translation>
    </message>
    <message>
        <source>setsource</source>
        <translation>设置源</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>保存</translation>
    </message>
    <message>
        <source>clearSource</source>
        <translation>清除源</translation>
    </message>
    <message>
        <source>EditMatrix</source>
        <translation>编辑矩阵</translation>
    </message>
    <message>
        <source>Connect server</source>
        <translation>连接服务器</translation>
    </message>
    <message>
        <source>Disconnect server</source>
        <translation>断开服务器</translation>
    </message>
    <message>
        <source>select server</source>
        <translation>选择服务器</translation>
    </message>
    <message>
        <source>Warn</source>
        <translation>警告</translation>
    </message>
    <message>
        <source>Failed</source>
        <translation>失败</translation>
    </message>
    <message>
        <source>Digital matrix server connect fail!</source>
        <translation>数字矩阵服务器连接失败！</translation>
    </message>
    <message>
        <source>Connecting...</source>
        <translation>正在连接...</translation>
    </message>
    <message>
        <source>Login failed!Do you want to force login?</source>
        <translation>登录失败！是否强制登录？</translation>
    </message>
    <message>
        <source>Force Login failed!</source>
        <translation>强制登录失败！</translation>
    </message>
    <message>
        <source>Login failed!Do you want to try again?</source>
        <translation>登录失败！是否重试？</translation>
    </message>
    <message>
        <source>Login failed!The user or password has a character the matrix server cannot take.</source>
        <translation>登录失败！用户名或密码含有矩阵服务器无法接受的字符。</translation>
    </message>
    <message>
        <source>Connect Matrix Server failed!Do you need to reconnect?</source>
        <translation>连接矩阵服务器失败！是否重新连接？</translation>
    </message>
    <message>
        <source>Connect Matrix Server time out!Do you need to reconnect?</source>
        <translation>连接矩阵服务器超时！是否重新连接？</translation>
    </message>
    <message>
        <source>Matrix Server disconnect!Do you need to reconnect?</source>
        <translation>矩阵服务器已断开！是否重新连接？</translation>
    </message>
    <message>
        <source>Connect Matrix Server error!Do you need to reconnect?</source>
        <translation>连接矩阵服务器出错！是否重新连接？</translation>
    </message>
    <message>
        <source>Matrix Server did not answer in time!Do you need to reconnect?</source>
        <translation>矩阵服务器未及时应答！是否重新连接？</translation>
    </message>
    <message>
        <source>The matrix server is still answering an earlier request!</source>
        <translation>矩阵服务器仍在应答之前的请求！</translation>
    </message>
    <message>
        <source>The number of servers can&apos;t beyond 5!</source>
        <translation>服务器数量不能超过5个！</translation>
    </message>
    <message>
        <source>Add matrix server fail!</source>
        <translation>添加矩阵服务器失败！</translation>
    </message>
    <message>
        <source>Edit matrix server fail!</source>
        <translation>编辑矩阵服务器失败！</translation>
    </message>
    <message>
        <source>Delete matrix server fail!</source>
        <translation>删除矩阵服务器失败！</translation>
    </message>
    <message>
        <source>Delete selected server?</source>
        <translation>删除所选服务器？</translation>
    </message>
    <message>
        <source>Do you want to clear the setting of matrix</source>
        <translation>是否清除矩阵设置</translation>
    </message>
    <message>
        <source>Reset the layout?</source>
        <translation>是否重置布局？</translation>
    </message>
    <message>
        <source>Do you want to clear the source?</source>
        <translation>是否清除源？</translation>
    </message>
    <message>
        <source>Do you want to stop taking turns to show</source>
        <translation>是否停止轮巡</translation>
    </message>
    <message>
        <source>connect server listener fail!</source>
        <translation>连接服务器监听失败！</translation>
    </message>
</context>
<context>
    <name>PELKO_DIGITALMATRIX_MODULE::DigitalMatrixConfigPage</name>
    <message>
        <source>DigitalMatrixConfigPage</source>
        <translation>数字矩阵配置页</translation>
    </message>
</context>
<context>
    <name>PELKO_DIGITALMATRIX_MODULE::CellChannelsCheckDlg</name>
    <message>
        <source>Delete</source>
        <translation>删除</translation>
    </message>
    <message>
        <source>Clear</source>
        <translation>清空</translation>
    </message>
    <message>
        <source>Quit</source>
        <translation>退出</translation>
    </message>
    <message>
        <source>Cell Channels Check</source>
        <translation>单元格通道查看</translation>
    </message>
    <message>
        <source>Prompt</source>
        <translation>提示</translation>
    </message>
    <message>
        <source>Please seclect channels to delete!</source>
        <translation>请选择要删除的通道！</translation>
    </message>
    <message>
        <source>Make sure delete select channels from cell?</source>
        <translation>确定从单元格删除所选通道吗？</translation>
    </message>
    <message>
        <source>Make sure clear channels from cell?</source>
        <translation>确定清空单元格的通道吗？</translation>
    </message>
    <message>
        <source>Delete channel from cell fail!</source>
        <translation>从单元格删除通道失败！</translation>
    </message>
</context>
<context>
    <name>PELKO_DIGITALMATRIX_MODULE::CellChannelsTableWt</name>
    <message>
        <source>Channel Name</source>
        <translation>通道名称</translation>
    </message>
    <message>
        <source>Device Name</source>
        <translation>设备名称</translation>
    </message>
</context>
<context>
    <name>PELKO_DIGITALMATRIX_MODULE::CellForConfigChannels</name>
    <message>
        <source>Turn Show</source>
        <translation>轮显</translation>
    </message>
    <message>
        <source>Start</source>
        <translation>开始</translation>
    </message>
    <message>
        <source>Stop</source>
        <translation>停止</translation>
    </message>
    <message>
        <source>Pause</source>
        <translation>暂停</translation>
    </message>
    <message>
        <source>Continue</source>
        <translation>继续</translation>
    </message>
    <message>
        <source>Time Set</source>
        <translation>时间设置</translation>
    </message>
    <message>
        <source>Delete Source</source>
        <translation>删除源</translation>
    </message>
    <message>
        <source>Delete The Channel</source>
        <translation>删除该通道</translation>
    </message>
    <message>
        <source>Delete Cell Channels</source>
        <translation>删除单元格通道</translation>
    </message>
    <message>
        <source>Check Source</source>
        <translation>查看源</translation>
    </message>
    <message>
        <source>Prompt</source>
        <translation>提示</translation>
    </message>
    <message>
        <source>split screen fail!</source>
        <translation>分屏失败！</translation>
    </message>
    <message>
        <source>Start turn show fail!</source>
        <translation>开始轮显失败！</translation>
    </message>
    <message>
        <source>Stop turn show fail!</source>
        <translation>停止轮显失败！</translation>
    </message>
    <message>
        <source>Pause turn show fail!</source>
        <translation>暂停轮显失败！</translation>
    </message>
    <message>
        <source>Continue turn show fail!</source>
        <translation>继续轮显失败！</translation>
    </message>
    <message>
        <source>Set turn show time fail!</source>
        <translation>设置轮显时间失败！</translation>
    </message>
    <message>
        <source>Forbid to melting flat while turn show!</source>
        <translation>轮显时禁止放大！</translation>
    </message>
    <message>
        <source>no channel is selected!</source>
        <translation>未选中通道！</translation>
    </message>
    <message>
        <source>Make sure delete the channel:%1?</source>
        <translation>确定删除通道：%1？</translation>
    </message>
    <message>
        <source>Make sure clear cell channels?</source>
        <translation>确定清空单元格通道？</translation>
    </message>
</context>
<context>
    <name>PELKO_DIGITALMATRIX_MODULE::ChannelWidget</name>
    <message>
        <source>turn show...</source>
        <translation>轮显中...</translation>
    </message>
</context>
<context>
    <name>PELKO_DIGITALMATRIX_MODULE::ConfigChannelsWidget</name>
    <message>
        <source>Prompt</source>
        <translation>提示</translation>
    </message>
    <message>
        <source>Forbid to melting flat while some cells turn show!</source>
        <translation>有单元格正在轮显，禁止合并！</translation>
    </message>
    <message>
        <source>Merge cell fail!</source>
        <translation>合并单元格失败！</translation>
    </message>
    <message>
        <source>Restore cell fail!</source>
        <translation>还原单元格失败！</translation>
    </message>
    <message>
        <source>Please select cell to set channels!</source>
        <translation>请选择要设置通道的单元格！</translation>
    </message>
    <message>
        <source>Please select channels to set!</source>
        <translation>请选择要设置的通道！</translation>
    </message>
    <message>
        <source>set cell channels fail!</source>
        <translation>设置单元格通道失败！</translation>
    </message>
    <message>
        <source>Whether start turn show?</source>
        <translation>是否开始轮显？</translation>
    </message>
    <message>
        <source>Please select cell to set channel!</source>
        <translation>请选择要设置通道的单元格！</translation>
    </message>
    <message>
        <source>Please select channel to set!</source>
        <translation>请选择要设置的通道！</translation>
    </message>
    <message>
        <source>modify cell channel fail</source>
        <translation>修改单元格通道失败</translation>
    </message>
    <message>
        <source>add channel to cell fail</source>
        <translation>添加通道到单元格失败</translation>
    </message>
    <message>
        <source>Please select cell to clear channels!</source>
        <translation>请选择要清空通道的单元格！</translation>
    </message>
    <message>
        <source>Cell has none channels!</source>
        <translation>单元格没有通道！</translation>
    </message>
    <message>
        <source>Make sure delete cell channels?</source>
        <translation>确定删除单元格通道？</translation>
    </message>
    <message>
        <source>Delete cell channels fail!</source>
        <translation>删除单元格通道失败！</translation>
    </message>
    <message>
        <source>All cells have none channels!</source>
        <translation>所有单元格都没有通道！</translation>
    </message>
    <message>
        <source>Make sure delete all channels?</source>
        <translation>确定删除所有通道？</translation>
    </message>
    <message>
        <source>clear channels fail!</source>
        <translation>清空通道失败！</translation>
    </message>
</context>
<context>
    <name>PELKO_DIGITALMATRIX_MODULE::LinuxDigitalMatrixPage</name>
    <message>
        <source>Add matrix server fail!</source>
        <translation>添加矩阵服务器失败！</translation>
    </message>
    <message>
        <source>Add matrix server...</source>
        <translation>正在添加矩阵服务器...</translation>
    </message>
    <message>
        <source>Delete matrix server fail!</source>
        <translation>删除矩阵服务器失败！</translation>
    </message>
    <message>
        <source>Delete matrix server...</source>
        <translation>正在删除矩阵服务器...</translation>
    </message>
    <message>
        <source>Delete selected server?</source>
        <translation>删除所选服务器？</translation>
    </message>
    <message>
        <source>Digital matrix server connect fail!</source>
        <translation>数字矩阵服务器连接失败！</translation>
    </message>
    <message>
        <source>Digital matrix server connect ok!</source>
        <translation>数字矩阵服务器连接成功！</translation>
    </message>
    <message>
        <source>Digital matrix server disconnect fail!</source>
        <translation>数字矩阵服务器断开失败！</translation>
    </message>
    <message>
        <source>Digital matrix server disconnect!</source>
        <translation>数字矩阵服务器已断开！</translation>
    </message>
    <message>
        <source>Digital matrix server not connect yet!</source>
        <translation>数字矩阵服务器尚未连接！</translation>
    </message>
    <message>
        <source>Do you want to reboot matrix server?</source>
        <translation>确定重启矩阵服务器吗？</translation>
    </message>
    <message>
        <source>Do you want to restore factory default?</source>
        <translation>确定恢复出厂设置吗？</translation>
    </message>
    <message>
        <source>Edit matrix server fail!</source>
        <translation>编辑矩阵服务器失败！</translation>
    </message>
    <message>
        <source>Edit matrix server...</source>
        <translation>正在编辑矩阵服务器...</translation>
    </message>
    <message>
        <source>Linux matrix upgrade finished! Please poweroff to restart!</source>
        <translation>Linux矩阵升级完成！请断电重启！</translation>
    </message>
    <message>
        <source>Linux matrix upgrade time out!</source>
        <translation>Linux矩阵升级超时！</translation>
    </message>
    <message>
        <source>Linux matrix upgrading...</source>
        <translation>Linux矩阵正在升级...</translation>
    </message>
    <message>
        <source>Matrix server max count is:%1</source>
        <translation>矩阵服务器最大数量为：%1</translation>
    </message>
    <message>
        <source>Prompt</source>
        <translation>提示</translation>
    </message>
    <message>
        <source>Reboot matrix server fail!</source>
        <translation>重启矩阵服务器失败！</translation>
    </message>
    <message>
        <source>Restore factory default fail!</source>
        <translation>恢复出厂设置失败！</translation>
    </message>
    <message>
        <source>Set logic screen map fail!</source>
        <translation>设置逻辑屏映射失败！</translation>
    </message>
    <message>
        <source>Set matrix row and column arrange fail!</source>
        <translation>设置矩阵行列排布失败！</translation>
    </message>
    <message>
        <source>The max channel count can set in cell is:%1</source>
        <translation>单元可设置的最大通道数为：%1</translation>
    </message>
    <message>
        <source>Upgrade resource not found!</source>
        <translation>未找到升级资源！</translation>
    </message>
    <message>
        <source>already the latest vertion!</source>
        <translation>已经是最新版本！</translation>
    </message>
    <message>
        <source>clear cells fail!</source>
        <translation>清除单元失败！</translation>
    </message>
    <message>
        <source>set cells info fail!</source>
        <translation>设置单元信息失败！</translation>
    </message>
    <message>
        <source>unknow error!</source>
        <translation>未知错误！</translation>
    </message>
    <message>
        <source>Connecting...</source>
        <translation>正在连接...</translation>
    </message>
    <message>
        <source>Waiting for the matrix server...</source>
        <translation>正在等待矩阵服务器...</translation>
    </message>
    <message>
        <source>The matrix server did not answer!</source>
        <translation>矩阵服务器无应答！</translation>
    </message>
    <message>
        <source>Digital matrix server disconnecting...</source>
        <translation>数字矩阵服务器正在断开...</translation>
    </message>
    <message>
        <source>The matrix server is still answering an earlier request!</source>
        <translation>矩阵服务器仍在应答先前的请求！</translation>
    </message>
</context>
<context>
    <name>PELKO_DIGITALMATRIX_MODULE::LinuxMatrixUpgradeDlg</name>
    <message>
        <source>Type:</source>
        <translation>类型：</translation>
    </message>
    <message>
        <source>USB</source>
        <translation>USB</translation>
    </message>
    <message>
        <source>HTTP</source>
        <translation>HTTP</translation>
    </message>
    <message>
        <source>FTP</source>
        <translation>FTP</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>保存</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>Linux matrix upgrade</source>
        <translation>Linux矩阵升级</translation>
    </message>
    <message>
        <source>ftp format is wrong!</source>
        <translation>ftp地址格式错误！</translation>
    </message>
    <message>
        <source>http format is wrong!</source>
        <translation>http地址格式错误！</translation>
    </message>
    <message>
        <source>Prompt</source>
        <translation>提示</translation>
    </message>
    <message>
        <source>Do you want to upgrade matrix server from %1?</source>
        <translation>确定从%1升级矩阵服务器吗？</translation>
    </message>
    <message>
        <source>Linux matrix upgrade fail!</source>
        <translation>Linux矩阵升级失败！</translation>
    </message>
</context>
<context>
    <name>PELKO_DIGITALMATRIX_MODULE::MatrixGroupTree</name>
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
        <source>WARN</source>
        <translation>警告</translation>
    </message>
    <message>
        <source>There are no channels to set!</source>
        <translation>没有可设置的通道！</translation>
    </message>
    <message>
        <source>The number of selected channels can&apos;t more than 100!</source>
        <translation>所选通道数不能超过100！</translation>
    </message>
    <message>
        <source>The number of screen spliter is less than selected channels number,countine?</source>
        <translation>分屏数小于所选通道数，是否继续？</translation>
    </message>
    <message>
        <source>The number of selected channels is less than screen spliter number,countine?</source>
        <translation>所选通道数小于分屏数，是否继续？</translation>
    </message>
    <message>
        <source>Set channels to the monitor fail!</source>
        <translation>设置监视器通道失败！</translation>
    </message>
    <message>
        <source>Setting source...</source>
        <translation>正在设置源...</translation>
    </message>
</context>
<context>
    <name>PELKO_DIGITALMATRIX_MODULE::MatrixOperButtonsWt</name>
    <message>
        <source>Config Matrix</source>
        <translation>配置矩阵</translation>
    </message>
    <message>
        <source>Undo Layout</source>
        <translation>撤销布局</translation>
    </message>
    <message>
        <source>Clear Channels</source>
        <translation>清空通道</translation>
    </message>
    <message>
        <source>Save Config</source>
        <translation>保存配置</translation>
    </message>
    <message>
        <source>Back Step</source>
        <translation>上一步</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>Reboot</source>
        <translation>重启</translation>
    </message>
    <message>
        <source>Upgrade</source>
        <translation>升级</translation>
    </message>
    <message>
        <source>Reset</source>
        <translation>恢复出厂</translation>
    </message>
    <message>
        <source>Drag the numbers to match with physical screen numbers</source>
        <translation>拖动数字使其与物理屏幕编号一致</translation>
    </message>
</context>
<context>
    <name>PELKO_DIGITALMATRIX_MODULE::MatrixRowColumnSetDlg</name>
    <message>
        <source>Row Number:</source>
        <translation>行数：</translation>
    </message>
    <message>
        <source>Column Number:</source>
        <translation>列数：</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>Next</source>
        <translation>下一步</translation>
    </message>
    <message>
        <source>Matrix Setting</source>
        <translation>矩阵设置</translation>
    </message>
    <message>
        <source>Please enter row count!</source>
        <translation>请输入行数！</translation>
    </message>
    <message>
        <source>Please enter column count!</source>
        <translation>请输入列数！</translation>
    </message>
    <message>
        <source>The max cells count is:%1!</source>
        <translation>单元格总数最多为：%1！</translation>
    </message>
</context>
<context>
    <name>PELKO_DIGITALMATRIX_MODULE::ModifyDigitalMatrixServerDlg</name>
    <message>
        <source>Name:</source>
        <translation>名称：</translation>
    </message>
    <message>
        <source>IPAddress:</source>
        <translation>IP地址：</translation>
    </message>
    <message>
        <source>Type:</source>
        <translation>类型：</translation>
    </message>
    <message>
        <source>Port:</source>
        <translation>端口：</translation>
    </message>
    <message>
        <source>User:</source>
        <translation>用户名：</translation>
    </message>
    <message>
        <source>Password:</source>
        <translation>密码：</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>保存</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>Add DigitalMatrix Server</source>
        <translation>添加数字矩阵服务器</translation>
    </message>
    <message>
        <source>Edit DigitalMatrix Server</source>
        <translation>编辑数字矩阵服务器</translation>
    </message>
    <message>
        <source>Please enter digital matrix server name!</source>
        <translation>请输入数字矩阵服务器名称！</translation>
    </message>
    <message>
        <source>Please enter digital matrix server ip!</source>
        <translation>请输入数字矩阵服务器IP地址！</translation>
    </message>
    <message>
        <source>Please enter digital matrix server port!</source>
        <translation>请输入数字矩阵服务器端口！</translation>
    </message>
    <message>
        <source>Please enter user name!</source>
        <translation>请输入用户名！</translation>
    </message>
    <message>
        <source>The name of server has exsit!</source>
        <translation>服务器名称已存在！</translation>
    </message>
    <message>
        <source>The IP of server has exsit!</source>
        <translation>服务器IP地址已存在！</translation>
    </message>
    <message>
        <source>Input can&apos;t be &apos; or \ !</source>
        <translation>输入不能包含 &apos; 或 \ ！</translation>
    </message>
</context>
<context>
    <name>PELKO_DIGITALMATRIX_MODULE::MatrixViewTree</name>
    <message>
        <source>Form</source>
        <translation>表单</translation>
    </message>
    <message>
        <source>Search...</source>
        <translation>搜索...</translation>
    </message>
    <message>
        <source>View Error!</source>
        <translation>视图错误！</translation>
    </message>
    <message>
        <source>Please select a view to set!</source>
        <translation>请选择要设置的视图！</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>错误</translation>
    </message>
    <message>
        <source>The channels of view can&apos;t more than 25!</source>
        <translation>视图的通道数不能超过25！</translation>
    </message>
    <message>
        <source>Set channels to the monitor fail!</source>
        <translation>设置监视器通道失败！</translation>
    </message>
    <message>
        <source>Setting source...</source>
        <translation>正在设置源...</translation>
    </message>
</context>
<context>
    <name>PELKO_DIGITALMATRIX_MODULE::SetChannelSource</name>
    <message>
        <source>Dialog</source>
        <translation>对话框</translation>
    </message>
    <message>
        <source>Set Source</source>
        <translation>设置源</translation>
    </message>
    <message>
        <source>View</source>
        <translation>视图</translation>
    </message>
    <message>
        <source>Group</source>
        <translation>分组</translation>
    </message>
    <message>
        <source>Set</source>
        <translation>设置</translation>
    </message>
</context>
<context>
    <name>PELKO_DIGITALMATRIX_MODULE::setMatrixScreen</name>
    <message>
        <source>Dialog</source>
        <translation>对话框</translation>
    </message>
    <message>
        <source>Matrix Setting</source>
        <translation>矩阵设置</translation>
    </message>
    <message>
        <source>The Number of Screen:</source>
        <translation>屏幕数量：</translation>
    </message>
    <message>
        <source>Row Number:</source>
        <translation>行数：</translation>
    </message>
    <message>
        <source>Column Number:</source>
        <translation>列数：</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>确定</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>错误</translation>
    </message>
    <message>
        <source>Please input correct value!</source>
        <translation>请输入正确的值！</translation>
    </message>
</context>
<context>
    <name>PELKO_DIGITALMATRIX_MODULE::_ModifyDigitalMatrixServerDlg</name>
    <message>
        <source>Name:</source>
        <translation>名称：</translation>
    </message>
    <message>
        <source>IPAddress:</source>
        <translation>IP地址：</translation>
    </message>
    <message>
        <source>Type:</source>
        <translation>类型：</translation>
    </message>
    <message>
        <source>Port:</source>
        <translation>端口：</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>保存</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>Add DigitalMatrix Server</source>
        <translation>添加数字矩阵服务器</translation>
    </message>
    <message>
        <source>Edit DigitalMatrix Server</source>
        <translation>编辑数字矩阵服务器</translation>
    </message>
    <message>
        <source>Please enter digital matrix server name!</source>
        <translation>请输入数字矩阵服务器名称！</translation>
    </message>
    <message>
        <source>Please enter digital matrix server ip!</source>
        <translation>请输入数字矩阵服务器IP地址！</translation>
    </message>
    <message>
        <source>Please enter digital matrix server port!</source>
        <translation>请输入数字矩阵服务器端口！</translation>
    </message>
    <message>
        <source>The name of server has exsit!</source>
        <translation>服务器名称已存在！</translation>
    </message>
    <message>
        <source>The IP of server has exsit!</source>
        <translation>服务器IP地址已存在！</translation>
    </message>
    <message>
        <source>Input can&apos;t be &apos; or \ !</source>
        <translation>输入不能包含 &apos; 或 \ ！</translation>
    </message>
</context>
<context>
    <name>PELKO_DIGITALMATRIX_MODULE::ServerControlWidget</name>
    <message>
        <source>Form</source>
        <translation>表单</translation>
    </message>
</context>
<context>
    <name>PELKO_DIGITALMATRIX_MODULE::SpliteWindow</name>
    <message>
        <source>Form</source>
        <translation>窗体</translation>
    </message>
    <message>
        <source>1</source>
        <translation>1</translation>
    </message>
    <message>
        <source>4</source>
        <translation>4</translation>
    </message>
    <message>
        <source>9</source>
        <translation>9</translation>
    </message>
    <message>
        <source>16</source>
        <translation>16</translation>
    </message>
    <message>
        <source>25</source>
        <translation>25</translation>
    </message>
    <message>
        <source>36</source>
        <translation>36</translation>
    </message>
</context>
<context>
    <name>PELKO_DIGITALMATRIX_MODULE::TurnControlWidget</name>
    <message>
        <source>Form</source>
        <translation>窗体</translation>
    </message>
    <message>
        <source>start</source>
        <translation>开始</translation>
    </message>
    <message>
        <source>pause</source>
        <translation>暂停</translation>
    </message>
    <message>
        <source>stop</source>
        <translation>停止</translation>
    </message>
</context>
<context>
    <name>PELKO_DIGITALMATRIX_MODULE::TurnShowTimeSetDlg</name>
    <message>
        <source>Turn Show Time:</source>
        <translation>轮显时间：</translation>
    </message>
    <message>
        <source>S</source>
        <translation>秒</translation>
    </message>
    <message>
        <source>Set</source>
        <translation>设置</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>Turn Show Time Set</source>
        <translation>轮显时间设置</translation>
    </message>
    <message>
        <source>Please enter turn show time!</source>
        <translation>请输入轮显时间！</translation>
    </message>
    <message>
        <source>Turn show time range is:5-60!</source>
        <translation>轮显时间范围为：5-60！</translation>
    </message>
</context>
<context>
    <name>PELKO_ELECTRONICMAP_MODULE::AreaTreeForMap</name>
    <message>
        <source>Electronic Map</source>
        <translation>电子地图</translation>
    </message>
</context>
<context>
    <name>PELKO_ELECTRONICMAP_MODULE::ElectronicMapPage</name>
    <message>
        <source>loading map...</source>
        <translation>正在加载地图...</translation>
    </message>
    <message>
        <source>loading area info...</source>
        <translation>正在加载区域信息...</translation>
    </message>
    <message>
        <source>Area List</source>
        <translation>区域列表</translation>
    </message>
</context>
<context>
    <name>PELKO_ELECTRONICMAP_MODULE::ElectronicMapPreviewPage</name>
    <message>
        <source>electronic map load failed!</source>
        <translation>电子地图加载失败！</translation>
    </message>
    <message>
        <source>Prompt</source>
        <translation>提示</translation>
    </message>
    <message>
        <source>Unable to locate the region linkage</source>
        <translation>无法定位联动区域</translation>
    </message>
    <message>
        <source>The max popup dialog is ten!</source>
        <translation>最多弹出十个对话框！</translation>
    </message>
</context>
<context>
    <name>PELKO_ELECTRONICMAP_MODULE::ElectronicMapServerOperWidget</name>
    <message>
        <source>Refresh Page</source>
        <translation>刷新页面</translation>
    </message>
</context>
<context>
    <name>PELKO_ELECTRONICMAP_MODULE::ElectronicMapSetPage</name>
    <message>
        <source>electronic map refreshing...</source>
        <translation>电子地图刷新中...</translation>
    </message>
    <message>
        <source>load electronic map failed!</source>
        <translation>加载电子地图失败！</translation>
    </message>
    <message>
        <source>Please refresh the map!</source>
        <translation>请刷新地图！</translation>
    </message>
    <message>
        <source>load electronic map success!</source>
        <translation>加载电子地图成功！</translation>
    </message>
    <message>
        <source>Prompt</source>
        <translation>提示</translation>
    </message>
    <message>
        <source>Add EleMap server...</source>
        <translation>正在添加电子地图服务器...</translation>
    </message>
    <message>
        <source>Add EleMap server failed!</source>
        <translation>添加电子地图服务器失败！</translation>
    </message>
    <message>
        <source>Edit EleMap server...</source>
        <translation>正在编辑电子地图服务器...</translation>
    </message>
    <message>
        <source>Edit EleMap server failed!</source>
        <translation>编辑电子地图服务器失败！</translation>
    </message>
    <message>
        <source>Make sure to delete the electronic map server?</source>
        <translation>确定要删除电子地图服务器吗？</translation>
    </message>
    <message>
        <source>Delete EleMap server...</source>
        <translation>正在删除电子地图服务器...</translation>
    </message>
    <message>
        <source>Delete EleMap server failed!</source>
        <translation>删除电子地图服务器失败！</translation>
    </message>
    <message>
        <source>electronic map not refresh yet!</source>
        <translation>电子地图尚未刷新！</translation>
    </message>
</context>
<context>
    <name>PELKO_ELECTRONICMAP_MODULE::ModifyEleMapServerDlg</name>
    <message>
        <source>Name:</source>
        <translation>名称：</translation>
    </message>
    <message>
        <source>IPAddress:</source>
        <translation>IP地址：</translation>
    </message>
    <message>
        <source>Port:</source>
        <translation>端口：</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>保存</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>Add Electronic Map Server</source>
        <translation>添加电子地图服务器</translation>
    </message>
    <message>
        <source>Edit Electronic Map Server</source>
        <translation>编辑电子地图服务器</translation>
    </message>
    <message>
        <source>Please enter electronic map server name!</source>
        <translation>请输入电子地图服务器名称！</translation>
    </message>
    <message>
        <source>Please enter electronic map server ip!</source>
        <translation>请输入电子地图服务器IP地址！</translation>
    </message>
    <message>
        <source>Please enter electronic map server port!</source>
        <translation>请输入电子地图服务器端口！</translation>
    </message>
    <message>
        <source>Input can&apos;t be &apos; or \ !</source>
        <translation>输入不能包含 &apos; 或 \ ！</translation>
    </message>
</context>
<context>
    <name>PELKO_PLAYBACK_MODULE::CalendarWidget</name>
    <message>
        <source>Local</source>
        <translation>本地</translation>
    </message>
    <message>
        <source>Remote</source>
        <translation>远程</translation>
    </message>
    <message>
        <source>Storage</source>
        <translation>存储</translation>
    </message>
    <message>
        <source>Search</source>
        <translation>搜索</translation>
    </message>
</context>
<context>
    <name>PELKO_PLAYBACK_MODULE::PelkoCalendar</name>
    <message>
        <source>SUN</source>
        <translation>日</translation>
    </message>
    <message>
        <source>MON</source>
        <translation>一</translation>
    </message>
    <message>
        <source>TUE</source>
        <translation>二</translation>
    </message>
    <message>
        <source>WED</source>
        <translation>三</translation>
    </message>
    <message>
        <source>THR</source>
        <translation>四</translation>
    </message>
    <message>
        <source>FRI</source>
        <translation>五</translation>
    </message>
    <message>
        <source>SAT</source>
        <translation>六</translation>
    </message>
</context>
<context>
    <name>PELKO_PLAYBACK_MODULE::PlayerBackCore</name>
    <message>
        <source>%1-%2-*.mp4</source>
        <translation>%1-%2-*.mp4</translation>
    </message>
</context>
<context>
    <name>PELKO_PLAYBACK_MODULE::SearchResultList</name>
    <message>
        <source>Time</source>
        <translation>时间</translation>
    </message>
    <message>
        <source>Type</source>
        <translation>类型</translation>
    </message>
    <message>
        <source>normal</source>
        <translation>普通</translation>
    </message>
    <message>
        <source>alarm</source>
        <translation>报警</translation>
    </message>
</context>
<context>
    <name>PELKO_PLAYBACK_MODULE::VideoPlayBack</name>
    <message>
        <source>voice control</source>
        <translation>声音控制</translation>
    </message>
    <message>
        <source>full screen</source>
        <translation>全屏</translation>
    </message>
    <message>
        <source>Camare</source>
        <translation>摄像机</translation>
    </message>
    <message>
        <source>Search Result</source>
        <translation>搜索结果</translation>
    </message>
    <message>
        <source>Search...</source>
        <translation>搜索...</translation>
    </message>
    <message>
        <source>Stop</source>
        <translation>停止</translation>
    </message>
    <message>
        <source>Play</source>
        <translation>播放</translation>
    </message>
    <message>
        <source>Single frame</source>
        <translation>单帧</translation>
    </message>
    <message>
        <source>Pause</source>
        <translation>暂停</translation>
    </message>
    <message>
        <source>No Camera To Search,Please select channels.</source>
        <translation>没有可搜索的摄像机，请选择通道。</translation>
    </message>
    <message>
        <source>Searching...</source>
        <translation>正在搜索...</translation>
    </message>
    <message>
        <source>Remote search...</source>
        <translation>正在远程搜索...</translation>
    </message>
    <message>
        <source>Storage search...</source>
        <translation>正在搜索存储服务器...</translation>
    </message>
    <message>
        <source>Not searched, still answering an earlier request: %1</source>
        <translation>未搜索，仍在响应先前的请求：%1</translation>
    </message>
</context>
<context>
    <name>PelkoCore::ActionMngr</name>
    <message>
        <source>Show</source>
        <translation>显示</translation>
    </message>
    <message>
        <source>close</source>
        <translation>关闭</translation>
    </message>
    <message>
        <source>MODULEHost::CONTROLPANEL%1 Page Signal emit</source>
        <translation>MODULEHost::CONTROLPANEL%1 页面信号发出</translation>
    </message>
    <message>
        <source>MODULEHost::VIDEOVIEW%1 Page Signal emit</source>
        <translation>MODULEHost::VIDEOVIEW%1 页面信号发出</translation>
    </message>
    <message>
        <source>MODULEHost::VIDEOPLAYBACK%1 Page Signal emit</source>
        <translation>MODULEHost::VIDEOPLAYBACK%1 页面信号发出</translation>
    </message>
    <message>
        <source>Warn</source>
        <translation>警告</translation>
    </message>
    <message>
        <source>No application open the file!</source>
        <translation>没有可以打开该文件的程序！</translation>
    </message>
    <message>
        <source>%1 emit signal Status is :%2</source>
        <translation>%1 发出信号，状态为：%2</translation>
    </message>
</context>
<context>
    <name>PelkoCore::ICore</name>
    <message>
        <source>Pelko</source>
        <translation>Pelko</translation>
    </message>
</context>
<context>
    <name>PelkoCore::private_impl::MainMenuContainer</name>
    <message>
        <source>&amp;File</source>
        <translation>文件(&amp;F)</translation>
    </message>
    <message>
        <source>&amp;View</source>
        <translation>视图(&amp;V)</translation>
    </message>
    <message>
        <source>&amp;System</source>
        <translation>系统(&amp;S)</translation>
    </message>
    <message>
        <source>&amp;Help</source>
        <translation>帮助(&amp;H)</translation>
    </message>
    <message>
        <source>&amp;Exit</source>
        <translation>退出(&amp;E)</translation>
    </message>
    <message>
        <source>Control Panel</source>
        <translation>控制面板</translation>
    </message>
    <message>
        <source>Main View</source>
        <translation>主视图</translation>
    </message>
    <message>
        <source>Video Palyback</source>
        <translation>录像回放</translation>
    </message>
    <message>
        <source>Full Screen</source>
        <translation>全屏</translation>
    </message>
    <message>
        <source>&amp;System Config</source>
        <translation>系统配置(&amp;S)</translation>
    </message>
    <message>
        <source>&amp;About Tarquil Ostrel</source>
        <translation>关于 Tarquil Ostrel(&amp;A)</translation>
    </message>
    <message>
        <source>handbook</source>
        <translation>使用手册</translation>
    </message>
    <message>
        <source>&amp;Languages</source>
        <translation>语言(&amp;L)</translation>
    </message>
    <message>
        <source>Chinese</source>
        <translation>中文</translation>
    </message>
</context>
<context>
    <name>PelkoCore::private_impl::MainWindow</name>
    <message>
        <source>Brenlow Pelko Ostrel</source>
        <translation>Brenlow Pelko Ostrel 视频监控客户端</translation>
    </message>
    <message>
        <source>Mininium</source>
        <translation>最小化</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>关闭</translation>
    </message>
    <message>
        <source>Restore</source>
        <translation>还原</translation>
    </message>
    <message>
        <source>Maxinium</source>
        <translation>最大化</translation>
    </message>
    <message>
        <source>Languages</source>
        <translation>语言</translation>
    </message>
    <message>
        <source>Software will restart for the language change to take effect right now.</source>
        <translation>软件将重新启动以使语言切换立即生效。</translation>
    </message>
    <message>
        <source>Quit Info</source>
        <translation>退出提示</translation>
    </message>
    <message>
        <source>Are you sure to exit pelkoclient?</source>
        <translation>确定要退出 pelkoclient 吗？</translation>
    </message>
</context>
<context>
    <name>PelkoCore::private_impl::ToolViewSpace</name>
    <message>
        <source>Warn</source>
        <translation>警告</translation>
    </message>
    <message>
        <source>Insufficient permissions,Please contact the system administrator!</source>
        <translation>权限不足，请联系系统管理员！</translation>
    </message>
</context>
<context>
    <name>QObject</name>
    <message>
        <source>No system keyring is available: the password will not be saved.</source>
        <translation>系统密钥环不可用：密码不会被保存。</translation>
    </message>
    <message>
        <source>Pelko</source>
        <translation>Pelko</translation>
    </message>
    <message>
        <source>Pelko has been running!</source>
        <translation>Pelko 已在运行！</translation>
    </message>
    <message>
        <source>                                       Initializing Pelko Client environment ...
</source>
        <translation>                                       正在初始化 Pelko 客户端环境 ...
</translation>
    </message>
    <message>
        <source>                                                  Loading Pelko Core module ...
</source>
        <translation>                                                  正在加载 Pelko 核心模块 ...
</translation>
    </message>
    <message>
        <source>                                                  Start up DB back-end engine ...
</source>
        <translation>                                                  正在启动数据后台引擎 ...
</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>错误</translation>
    </message>
    <message>
        <source>Get data fail. Please check your network, then restart software</source>
        <translation>获取数据失败，请检查网络后重新启动软件</translation>
    </message>
    <message>
        <source>                                                  Loading Stream View module ...
</source>
        <translation>                                                  正在加载视频模块 ...
</translation>
    </message>
    <message>
        <source>                                                  Loading  ...
</source>
        <translation>                                                  正在加载 ...
</translation>
    </message>
    <message>
        <source>                                                  Initializing loaded modules ...
</source>
        <translation>                                                  正在初始化已加载的模块 ...
</translation>
    </message>
    <message>
        <source>                                                  Initializing modules finished ...
</source>
        <translation>                                                  模块初始化完成 ...
</translation>
    </message>
    <message>
        <source>Missing user name. Please correct and try again.</source>
        <translation>缺少用户名，请更正后重试。</translation>
    </message>
    <message>
        <source>Missing password. Please correct and try again.</source>
        <translation>缺少密码，请更正后重试。</translation>
    </message>
    <message>
        <source>Server ip error, Please correct and try again.</source>
        <translation>服务器地址错误，请更正后重试。</translation>
    </message>
    <message>
        <source>There was an error with your UserName/Password combination. Please try again.</source>
        <translation>用户名或密码错误，请重试。</translation>
    </message>
    <message>
        <source>login(%1s)</source>
        <translation>登录(%1秒)</translation>
    </message>
    <message>
        <source>Main Panel</source>
        <translation>主面板</translation>
    </message>
    <message>
        <source>Quit</source>
        <translation>退出</translation>
    </message>
    <message>
        <source>Control Panel</source>
        <translation>控制面板</translation>
    </message>
    <message>
        <source>Main View</source>
        <translation>主视图</translation>
    </message>
    <message>
        <source>Viewing live video,controlling PTZ functionality and setting image parameters.</source>
        <translation>查看实时视频，控制云台功能并设置图像参数。</translation>
    </message>
    <message>
        <source>Video Playback</source>
        <translation>录像回放</translation>
    </message>
    <message>
        <source>Searching the record files and play back,including Server,Device and Local video</source>
        <translation>检索录像文件并回放，包括服务器、设备和本地录像</translation>
    </message>
    <message>
        <source>Digital Matrix</source>
        <translation>数字矩阵</translation>
    </message>
    <message>
        <source>Config Screen Matrix,group show etc...</source>
        <translation>配置屏幕矩阵、分组轮显等...</translation>
    </message>
    <message>
        <source>Electronic Map Preview</source>
        <translation>电子地图预览</translation>
    </message>
    <message>
        <source>electronic map preview,alarm and map correlation</source>
        <translation>电子地图预览，报警与地图联动</translation>
    </message>
    <message>
        <source>Alarm Check</source>
        <translation>报警查看</translation>
    </message>
    <message>
        <source>Latest alarm check,history alarm search etc...</source>
        <translation>最新报警查看、历史报警检索等...</translation>
    </message>
    <message>
        <source>Point Settings</source>
        <translation>点位设置</translation>
    </message>
    <message>
        <source>Config the device</source>
        <translation>配置设备</translation>
    </message>
    <message>
        <source>Account Settings</source>
        <translation>账户设置</translation>
    </message>
    <message>
        <source>Adding,deleting users and assigning the permissions.</source>
        <translation>添加、删除用户并分配权限。</translation>
    </message>
    <message>
        <source>Storage Config</source>
        <translation>存储配置</translation>
    </message>
    <message>
        <source>Configuration of Storage,store the information to servers</source>
        <translation>存储配置，将信息保存到服务器</translation>
    </message>
    <message>
        <source>Alarm Config</source>
        <translation>报警配置</translation>
    </message>
    <message>
        <source>Configuration of alarm,abnormal parameters and linkage actions of the servers.</source>
        <translation>报警配置，服务器的异常参数与联动动作。</translation>
    </message>
    <message>
        <source>Electronic Map Set</source>
        <translation>电子地图设置</translation>
    </message>
    <message>
        <source>electronic map set, area and channel location</source>
        <translation>电子地图设置，区域与通道位置</translation>
    </message>
    <message>
        <source>V-Playback</source>
        <translation>录像回放</translation>
    </message>
    <message>
        <source>E-Map Preview</source>
        <translation>电子地图预览</translation>
    </message>
    <message>
        <source>E-Map</source>
        <translation>电子地图</translation>
    </message>
    <message>
        <source>Electroic Map</source>
        <translation>电子地图</translation>
    </message>
    <message>
        <source>Device Management and Group Management</source>
        <translation>设备管理与分组管理</translation>
    </message>
    <message>
        <source>User Management</source>
        <translation>用户管理</translation>
    </message>
    <message>
        <source>E-Map Set</source>
        <translation>电子地图设置</translation>
    </message>
    <message>
        <source>User  ID: </source>
        <translation>用户名：</translation>
    </message>
    <message>
        <source>Password: </source>
        <translation>密码：</translation>
    </message>
    <message>
        <source>IPAddress: </source>
        <translation>服务器地址：</translation>
    </message>
    <message>
        <source>Port: </source>
        <translation>端口：</translation>
    </message>
    <message>
        <source>Save PW</source>
        <translation>记住密码</translation>
    </message>
    <message>
        <source>Auto Login</source>
        <translation>自动登录</translation>
    </message>
    <message>
        <source>Login</source>
        <translation>登录</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>Advance</source>
        <translation>高级</translation>
    </message>
    <message>
        <source>Pelko Login</source>
        <translation>Pelko 登录</translation>
    </message>
    <message>
        <source>Tarquil Ostrel</source>
        <translation>Tarquil Ostrel</translation>
    </message>
    <message>
        <source>Connect to server failed</source>
        <translation>连接服务器失败</translation>
    </message>
    <message>
        <source>User : %1 has no role !</source>
        <translation>用户 %1 没有角色！</translation>
    </message>
    <message>
        <source>login</source>
        <translation>登录</translation>
    </message>
    <message>
        <source>SeqNum</source>
        <translation>序号</translation>
    </message>
    <message>
        <source>DeviceName</source>
        <translation>设备名称</translation>
    </message>
    <message>
        <source>VistrelID</source>
        <translation>Vistrel 编号</translation>
    </message>
    <message>
        <source>IPAddress</source>
        <translation>IP 地址</translation>
    </message>
    <message>
        <source>Port</source>
        <translation>端口</translation>
    </message>
    <message>
        <source>Account</source>
        <translation>账户</translation>
    </message>
    <message>
        <source>Password</source>
        <translation>密码</translation>
    </message>
    <message>
        <source>ChannelCount</source>
        <translation>通道数</translation>
    </message>
    <message>
        <source>DeviceType</source>
        <translation>设备类型</translation>
    </message>
    <message>
        <source>DeviceOnline</source>
        <translation>在线状态</translation>
    </message>
    <message>
        <source>Online</source>
        <translation>在线</translation>
    </message>
    <message>
        <source>Not Online</source>
        <translation>离线</translation>
    </message>
    <message>
        <source>    Online Device (%1)</source>
        <translation>    在线设备 (%1)</translation>
    </message>
    <message>
        <source>Add Point</source>
        <translation>添加点位</translation>
    </message>
    <message>
        <source>Please select one device to edit!</source>
        <translation>请选择一个要编辑的设备！</translation>
    </message>
    <message>
        <source>Edit Point</source>
        <translation>编辑点位</translation>
    </message>
    <message>
        <source>Please select Online devices!</source>
        <translation>请选择在线设备！</translation>
    </message>
    <message>
        <source> already add to local!</source>
        <translation> 已添加到本地！</translation>
    </message>
    <message>
        <source>Adding devices...</source>
        <translation>正在添加设备...</translation>
    </message>
    <message>
        <source>Add device fail!</source>
        <translation>添加设备失败！</translation>
    </message>
    <message>
        <source>Devices total count is beyond limit %1!</source>
        <translation>设备总数超出上限 %1！</translation>
    </message>
    <message>
        <source>Onvif count is beyond limit %1!</source>
        <translation>Onvif 设备数量超出上限 %1！</translation>
    </message>
    <message>
        <source>Get devices&apos; channel fail!</source>
        <translation>获取设备通道失败！</translation>
    </message>
    <message>
        <source>Do you want delete this device?</source>
        <translation>确定要删除该设备吗？</translation>
    </message>
    <message>
        <source>Please select Devices to delete</source>
        <translation>请选择要删除的设备</translation>
    </message>
    <message>
        <source>Deleting...</source>
        <translation>正在删除...</translation>
    </message>
    <message>
        <source>Delete device fail!</source>
        <translation>删除设备失败！</translation>
    </message>
    <message>
        <source>Auto Search (%1)</source>
        <translation>自动搜索 (%1)</translation>
    </message>
    <message>
        <source>Group</source>
        <translation>分组</translation>
    </message>
    <message>
        <source>Edit Info</source>
        <translation>编辑信息</translation>
    </message>
    <message>
        <source>Add Devices</source>
        <translation>添加设备</translation>
    </message>
    <message>
        <source>Warn</source>
        <translation>警告</translation>
    </message>
    <message>
        <source>Delete Devices</source>
        <translation>删除设备</translation>
    </message>
    <message>
        <source>Ok</source>
        <translation>确定</translation>
    </message>
    <message>
        <source>Open</source>
        <translation>打开</translation>
    </message>
    <message>
        <source>Yes</source>
        <translation>是</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>保存</translation>
    </message>
    <message>
        <source>Help</source>
        <translation>帮助</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>关闭</translation>
    </message>
    <message>
        <source>No</source>
        <translation>否</translation>
    </message>
</context>
<context>
    <name>PELKO_DIGITALMATRIX_MODULE::private_impl::PelkoTableHeader</name>
    <message>
        <source>All</source>
        <translation>全部</translation>
    </message>
</context>
<context>
    <name>PELKO_ALARM_MODULE::AlarmEventCheckTable</name>
    <message>
        <source>Prompt</source>
        <translation>提示</translation>
    </message>
    <message>
        <source>Alarm has none relevant video!</source>
        <translation>该报警没有相关录像！</translation>
    </message>
    <message>
        <source>The alarm&apos;s recording link cannot be read now!</source>
        <translation>暂时无法读取该报警的录像关联！</translation>
    </message>
</context>
<context>
    <name>PELKO_ALARM_MODULE::AlarmEventOperPage</name>
    <message>
        <source>Latest Alarm</source>
        <translation>最新报警</translation>
    </message>
    <message>
        <source>History Alarm</source>
        <translation>历史报警</translation>
    </message>
</context>
<context>
    <name>PELKO_ALARM_MODULE::LatestAlarmTableWt</name>
    <message>
        <source>Device Name</source>
        <translation>设备名称</translation>
    </message>
    <message>
        <source>Alarm Type</source>
        <translation>报警类型</translation>
    </message>
    <message>
        <source>Alarm SubType</source>
        <translation>报警子类型</translation>
    </message>
    <message>
        <source>Alarm Describe</source>
        <translation>报警描述</translation>
    </message>
    <message>
        <source>Alarm Datetime</source>
        <translation>报警时间</translation>
    </message>
    <message>
        <source>DiviceID</source>
        <translation>设备编号</translation>
    </message>
    <message>
        <source>AreaGuid</source>
        <translation>区域标识</translation>
    </message>
</context>
<context>
    <name>PELKO_ALARM_MODULE::LatestAlarmCheckPage</name>
    <message>
        <source>Handle </source>
        <translation>处理</translation>
    </message>
    <message>
        <source>loading homePage alarm...</source>
        <translation>正在加载首页报警...</translation>
    </message>
    <message>
        <source>loading trailerPage alarm...</source>
        <translation>正在加载尾页报警...</translation>
    </message>
    <message>
        <source>loading previousPage alarm...</source>
        <translation>正在加载上一页报警...</translation>
    </message>
    <message>
        <source>loading nextPage alarm...</source>
        <translation>正在加载下一页报警...</translation>
    </message>
    <message>
        <source>Warning</source>
        <translation>警告</translation>
    </message>
    <message>
        <source>load alarm failed!</source>
        <translation>加载报警失败！</translation>
    </message>
    <message>
        <source>handle alarm...</source>
        <translation>正在处理报警...</translation>
    </message>
    <message>
        <source>handle alarm failed!</source>
        <translation>处理报警失败！</translation>
    </message>
    <message>
        <source>Prompt</source>
        <translation>提示</translation>
    </message>
    <message>
        <source>Please select alarms to handle!</source>
        <translation>请选择要处理的报警！</translation>
    </message>
</context>
<context>
    <name>PELKO_ALARM_MODULE::HistoryAlarmTableWt</name>
    <message>
        <source>Device Name</source>
        <translation>设备名称</translation>
    </message>
    <message>
        <source>Alarm Type</source>
        <translation>报警类型</translation>
    </message>
    <message>
        <source>Alarm SubType</source>
        <translation>报警子类型</translation>
    </message>
    <message>
        <source>Alarm Describe</source>
        <translation>报警描述</translation>
    </message>
    <message>
        <source>Alarm Datetime</source>
        <translation>报警时间</translation>
    </message>
    <message>
        <source>Handle Datatime</source>
        <translation>处理时间</translation>
    </message>
    <message>
        <source>Handler</source>
        <translation>处理人</translation>
    </message>
    <message>
        <source>Handle Describe</source>
        <translation>处理描述</translation>
    </message>
    <message>
        <source>DiviceID</source>
        <translation>设备编号</translation>
    </message>
    <message>
        <source>AreaGuid</source>
        <translation>区域标识</translation>
    </message>
</context>
<context>
    <name>PELKO_ALARM_MODULE::HistoryAlarmCheckPage</name>
    <message>
        <source>Begin Time:</source>
        <translation>开始时间：</translation>
    </message>
    <message>
        <source>End Time：</source>
        <translation>结束时间：</translation>
    </message>
    <message>
        <source>Search</source>
        <translation>搜索</translation>
    </message>
    <message>
        <source>loading homePage alarm...</source>
        <translation>正在加载首页报警...</translation>
    </message>
    <message>
        <source>loading trailerPage alarm...</source>
        <translation>正在加载尾页报警...</translation>
    </message>
    <message>
        <source>loading previousPage alarm...</source>
        <translation>正在加载上一页报警...</translation>
    </message>
    <message>
        <source>loading nextPage alarm...</source>
        <translation>正在加载下一页报警...</translation>
    </message>
    <message>
        <source>Warning</source>
        <translation>警告</translation>
    </message>
    <message>
        <source>load alarm failed!</source>
        <translation>加载报警失败！</translation>
    </message>
</context>
</TS>
