<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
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
      <source>Server port error, Please correct and try again.</source>
      <translation>服务器端口错误，请更正后重试。</translation>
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
  </context>
</TS>