<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
<context>
    <name>PELKO_STORAGE_MODULE::ChannelOperButtonsWt</name>
    <message>
        <source>Import</source>
        <translation>导入</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>删除</translation>
    </message>
</context>
<context>
    <name>PELKO_STORAGE_MODULE::CustomSearchEdit</name>
    <message>
        <source>Search ...</source>
        <translation>搜索 ...</translation>
    </message>
</context>
<context>
    <name>PELKO_STORAGE_MODULE::LinuxStorageConfigPage</name>
    <message>
        <source>LinuxStorageConfigPage</source>
        <translation>Linux存储配置页</translation>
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
    <message>
        <source>Set Source...</source>
        <translation>正在设置资源...</translation>
    </message>
</context>
<context>
    <name>PELKO_STORAGE_MODULE::ModifyStorageServerDlg</name>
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
        <translation>型号：</translation>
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
</context>
<context>
    <name>PELKO_STORAGE_MODULE::StorageConfigPage</name>
    <message>
        <source>DigitalMatrixConfigPage</source>
        <translation>数字矩阵配置页</translation>
    </message>
</context>
<context>
    <name>PELKO_STORAGE_MODULE::StorageChannelsImportDlg</name>
    <message>
        <source>Add</source>
        <translation>添加</translation>
    </message>
    <message>
        <source>Set</source>
        <translation>设置</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
</context>
<context>
    <name>QObject</name>
    <message>
        <source>Order No</source>
        <translation>序号</translation>
    </message>
    <message>
        <source>Device Name</source>
        <translation>设备名称</translation>
    </message>
    <message>
        <source>Device No</source>
        <translation>设备编号</translation>
    </message>
    <message>
        <source>Channel index</source>
        <translation>通道号</translation>
    </message>
    <message>
        <source>Status</source>
        <translation>状态</translation>
    </message>
    <message>
        <source>connected</source>
        <translation>已连接</translation>
    </message>
    <message>
        <source>connecting</source>
        <translation>连接中</translation>
    </message>
    <message>
        <source>nopower</source>
        <translation>无电源</translation>
    </message>
    <message>
        <source>disconnect</source>
        <translation>已断开</translation>
    </message>
    <message>
        <source>unknown</source>
        <translation>未知</translation>
    </message>
    <message>
        <source>Set channels to Storage</source>
        <translation>设置存储通道</translation>
    </message>
    <message>
        <source>Prompt</source>
        <translation>提示</translation>
    </message>
    <message>
        <source>Please select channels to add!</source>
        <translation>请选择要添加的通道！</translation>
    </message>
    <message>
        <source>Add channels to storage fail!</source>
        <translation>添加存储通道失败！</translation>
    </message>
    <message>
        <source>Add channels to storage...</source>
        <translation>正在添加存储通道...</translation>
    </message>
    <message>
        <source>Do you want to reset storage channels?</source>
        <translation>确定要重新设置存储通道吗？</translation>
    </message>
    <message>
        <source>Reset storage channels fail!</source>
        <translation>重新设置存储通道失败！</translation>
    </message>
    <message>
        <source>Reset storage channels...</source>
        <translation>正在重新设置存储通道...</translation>
    </message>
    <message>
        <source>Add Storage Server</source>
        <translation>添加存储服务器</translation>
    </message>
    <message>
        <source>Edit Storage Server</source>
        <translation>编辑存储服务器</translation>
    </message>
    <message>
        <source>Please enter storage server name!</source>
        <translation>请输入存储服务器名称！</translation>
    </message>
    <message>
        <source>Please enter storage server ip!</source>
        <translation>请输入存储服务器IP！</translation>
    </message>
    <message>
        <source>Please enter storage server port!</source>
        <translation>请输入存储服务器端口！</translation>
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
        <translation>服务器IP已存在！</translation>
    </message>
    <message>
        <source>Input can&apos;t be &apos; or \ !</source>
        <translation>输入不能包含 &apos; 或 \ ！</translation>
    </message>
    <message>
        <source>Storage server disconnect!</source>
        <translation>存储服务器已断开！</translation>
    </message>
    <message>
        <source>Storage server not connect yet!</source>
        <translation>存储服务器尚未连接！</translation>
    </message>
    <message>
        <source>Storage server connect fail!</source>
        <translation>存储服务器连接失败！</translation>
    </message>
    <message>
        <source>Storage server connect ok!</source>
        <translation>存储服务器连接成功！</translation>
    </message>
    <message>
        <source>Storage server is still answering an earlier request!</source>
        <translation>存储服务器仍在应答先前的请求！</translation>
    </message>
    <message>
        <source>Storage server did not answer in time!</source>
        <translation>存储服务器未及时应答！</translation>
    </message>
    <message>
        <source>Storage server max count is:%1</source>
        <translation>存储服务器最大数量为：%1</translation>
    </message>
    <message>
        <source>Add storage server...</source>
        <translation>正在添加存储服务器...</translation>
    </message>
    <message>
        <source>Add storage server fail!</source>
        <translation>添加存储服务器失败！</translation>
    </message>
    <message>
        <source>Edit storage server...</source>
        <translation>正在编辑存储服务器...</translation>
    </message>
    <message>
        <source>Edit storage server fail!</source>
        <translation>编辑存储服务器失败！</translation>
    </message>
    <message>
        <source>storage server not connect yet!</source>
        <translation>存储服务器尚未连接！</translation>
    </message>
    <message>
        <source>Delete selected server?</source>
        <translation>删除所选服务器？</translation>
    </message>
    <message>
        <source>Delete Storage server...</source>
        <translation>正在删除存储服务器...</translation>
    </message>
    <message>
        <source>Delete storage server fail!</source>
        <translation>删除存储服务器失败！</translation>
    </message>
    <message>
        <source>Please select channels to delete!</source>
        <translation>请选择要删除的通道！</translation>
    </message>
    <message>
        <source>Do you want to delete checked channels from storage?</source>
        <translation>确定要从存储服务器删除所选通道吗？</translation>
    </message>
    <message>
        <source>Delete channels from storage fail!</source>
        <translation>从存储服务器删除通道失败！</translation>
    </message>
    <message>
        <source>Delete channels from storage...</source>
        <translation>正在从存储服务器删除通道...</translation>
    </message>
    <message>
        <source>All</source>
        <translation>全部</translation>
    </message>
    <message>
        <source>Index</source>
        <translation>序号</translation>
    </message>
    <message>
        <source>VistrelID</source>
        <translation>云ID</translation>
    </message>
    <message>
        <source>Channel No</source>
        <translation>通道号</translation>
    </message>
    <message>
        <source>Account</source>
        <translation>账号</translation>
    </message>
    <message>
        <source>State</source>
        <translation>状态</translation>
    </message>
    <message>
        <source>No channel</source>
        <translation>无通道</translation>
    </message>
    <message>
        <source>DisConnect</source>
        <translation>断开连接</translation>
    </message>
    <message>
        <source>Connecting</source>
        <translation>正在连接</translation>
    </message>
    <message>
        <source>Connect success</source>
        <translation>连接成功</translation>
    </message>
    <message>
        <source>Not ready</source>
        <translation>未就绪</translation>
    </message>
    <message>
        <source>Password error</source>
        <translation>密码错误</translation>
    </message>
    <message>
        <source>Login time out</source>
        <translation>登录超时</translation>
    </message>
    <message>
        <source>Connect time out</source>
        <translation>连接超时</translation>
    </message>
    <message>
        <source>Limited</source>
        <translation>受限</translation>
    </message>
    <message>
        <source>No service</source>
        <translation>无服务</translation>
    </message>
    <message>
        <source>Service stop</source>
        <translation>服务停止</translation>
    </message>
    <message>
        <source>Connect break</source>
        <translation>连接中断</translation>
    </message>
    <message>
        <source>Lost video</source>
        <translation>视频丢失</translation>
    </message>
    <message>
        <source>IP Conflict</source>
        <translation>IP冲突</translation>
    </message>
    <message>
        <source>No support</source>
        <translation>不支持</translation>
    </message>
    <message>
        <source>error</source>
        <translation>错误</translation>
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
        <source>Server not connected</source>
        <translation>服务器未连接</translation>
    </message>
    <message>
        <source>Connecting...</source>
        <translation>正在连接...</translation>
    </message>
    <message>
        <source>connection is disconnected</source>
        <translation>连接已断开</translation>
    </message>
    <message>
        <source>connect success and login success</source>
        <translation>连接成功，登录成功</translation>
    </message>
    <message>
        <source>connect success but login failed</source>
        <translation>连接成功，登录失败</translation>
    </message>
    <message>
        <source>connect failed</source>
        <translation>连接失败</translation>
    </message>
    <message>
        <source>connect timeout</source>
        <translation>连接超时</translation>
    </message>
    <message>
        <source>connection exception</source>
        <translation>连接异常</translation>
    </message>
    <message>
        <source>Failed</source>
        <translation>失败</translation>
    </message>
    <message>
        <source>Warn</source>
        <translation>警告</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>错误</translation>
    </message>
    <message>
        <source>Connect Storage Server failed!Do you need to reconnect?</source>
        <translation>连接存储服务器失败！是否重新连接？</translation>
    </message>
    <message>
        <source>Connect Storage Server time out!Do you need to reconnect?</source>
        <translation>连接存储服务器超时！是否重新连接？</translation>
    </message>
    <message>
        <source>Storage Server disconnect!Do you need to reconnect?</source>
        <translation>存储服务器已断开！是否重新连接？</translation>
    </message>
    <message>
        <source>Connect Storage Server error!Do you need to reconnect?</source>
        <translation>连接存储服务器出错！是否重新连接？</translation>
    </message>
    <message>
        <source>The number of servers can&apos;t beyond 6!</source>
        <translation>服务器数量不能超过6个！</translation>
    </message>
    <message>
        <source>This is no data can be delete!</source>
        <translation>没有可删除的数据！</translation>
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
        <translation>此操作将删除所选通道，是否继续？</translation>
    </message>
    <message>
        <source>Delete Source...</source>
        <translation>正在删除资源...</translation>
    </message>
</context>
<context>
    <name>PELKO_STORAGE_MODULE::ModifyX86StorageServerDlg</name>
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
</context>
<context>
    <name>PELKO_STORAGE_MODULE::WinStorageConfigPage</name>
    <message>
        <source>Add Server</source>
        <translation>添加服务器</translation>
    </message>
    <message>
        <source>Import</source>
        <translation>导入</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>删除</translation>
    </message>
    <message>
        <source>Server not connected</source>
        <translation>服务器未连接</translation>
    </message>
    <message>
        <source>channel Count:</source>
        <translation>通道数：</translation>
    </message>
    <message>
        <source>Edit server</source>
        <translation>编辑服务器</translation>
    </message>
    <message>
        <source>Delete server</source>
        <translation>删除服务器</translation>
    </message>
</context>
<context>
    <name>PELKO_STORAGE_MODULE::private_impl::PelkoTableHeader</name>
    <message>
        <source>All</source>
        <translation>全部</translation>
    </message>
</context>
<context>
    <name>PELKO_STORAGE_MODULE::setStorageSourceWdt</name>
    <message>
        <source>Set Resource</source>
        <translation>设置资源</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>确定</translation>
    </message>
</context>
</TS>
