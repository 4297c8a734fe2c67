<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="zh_CN">
<context>
    <name>BackupCommands</name>
    <message>
        <source>备份失败！
无法创建备份目录：%1
该目录已经存在，同一秒内只能备份一次，请稍后再试！</source>
        <translation>Backup failed.
The backup folder could not be created: %1
A folder of that name already exists: only one backup can be made per second. Please try again in a moment.</translation>
    </message>
    <message>
        <source>备份失败！
无法创建备份目录：%1
请确认该位置可以写入！</source>
        <translation>Backup failed.
The backup folder could not be created: %1
Please make sure this place can be written to.</translation>
    </message>
    <message>
        <source>备份失败！
游戏目录中没有找到头像文件：%1</source>
        <translation>Backup failed.
No face files were found in the game folder: %1</translation>
    </message>
    <message>
        <source>下列文件未能备份到 %1：
%2</source>
        <translation>These files could not be backed up to %1:
%2</translation>
    </message>
    <message>
        <source>所选目录中没有头像文件，没有还原任何文件！
%1</source>
        <translation>The folder chosen holds no face files, so nothing was restored.
%1</translation>
    </message>
    <message>
        <source>下列文件未能还原到游戏目录 %1：
%2</source>
        <translation>These files could not be restored to the game folder %1:
%2</translation>
    </message>
    <message>
        <source>无法创建备份目录：%1</source>
        <translation>Cannot create the backup folder: %1</translation>
    </message>
    <message>
        <source>还原前的自动备份失败！
%1

不备份就还原，游戏目录中现在的文件将无法找回。要不备份就还原吗？</source>
        <translation>The automatic backup before the restore failed!
%1

Without a backup, the files now in the game folder cannot be recovered. Restore without a backup?</translation>
    </message>
    <message>
        <source>有尚未保存的修改，备份只包含游戏目录中已保存的文件，不包含这些修改。
要先保存修改再备份吗？</source>
        <translation>There are unsaved changes. A backup holds only the files saved in the game folder, not these changes.
Save the changes before the backup?</translation>
    </message>
    <message>
        <source>无法比较备份和游戏目录中的文件，不知道还原会改变哪些头像。</source>
        <translation>The backup could not be compared with the files of the game folder: which faces a restore changes is not known.</translation>
    </message>
    <message>
        <source>备份中的头像与游戏目录 %1 中的相同，还原不会改变任何头像。</source>
        <translation>The backup holds the same faces as the game folder %1: a restore changes no face.</translation>
    </message>
    <message numerus="yes">
        <source>还原将改变游戏目录 %1 中的 %n 个头像：%2</source>
        <translation>
            <numerusform>The restore changes %n face in the game folder %1: %2</numerusform>
            <numerusform>The restore changes %n faces in the game folder %1: %2</numerusform>
        </translation>
    </message>
    <message>
        <source>备份来自这个游戏目录：%1</source>
        <translation>The backup was made of this game folder: %1</translation>
    </message>
    <message>
        <source>注意：这个备份来自另一个游戏目录 %1
备份：%2</source>
        <translation>Note: this backup was made of another game folder, %1
Backup: %2</translation>
    </message>
    <message>
        <source>这个备份没有记录来自哪个游戏目录(较早的备份或其他目录)：%1</source>
        <translation>This backup does not say which game folder it was made of (an earlier backup, or another folder): %1</translation>
    </message>
    <message>
        <source>尚未保存的修改将被放弃。</source>
        <translation>Unsaved changes will be lost.</translation>
    </message>
    <message>
        <source>还原前会先把游戏目录中现在的文件自动备份到用户数据目录。要还原吗？</source>
        <translation>Before the restore, the game folder&apos;s files as they are now are backed up into the user data folder. Restore?</translation>
    </message>
    <message>
        <source>备份已完成，但没能在其中记下它来自哪个游戏目录：%1
还原时它会被列为来源不明的备份。</source>
        <translation>The backup is done, but the note of the game folder it was made of could not be written into it: %1
The restore lists it among the backups of unknown origin.</translation>
    </message>
    <message>
        <source>没有还原：还原前的自动备份失败。</source>
        <translation>Nothing restored: the automatic backup before the restore failed.</translation>
    </message>
    <message>
        <source>备份失败！
无法创建备份目录：%1
这个名字处有一个链接，没有改动它，也没有经由它写入。</source>
        <translation>Backup failed.
The backup folder could not be created: %1
A link stands under that name; it was left alone, and nothing was written through it.</translation>
    </message>
    <message>
        <source>备份失败！
无法创建备份目录：%1
这个名字处有一个文件，没有改动它。</source>
        <translation>Backup failed.
The backup folder could not be created: %1
A file stands under that name; it was left alone.</translation>
    </message>
    <message numerus="yes">
        <source>未保存的修改在 %n 个头像中：%1</source>
        <translation>
            <numerusform>The unsaved changes are in %n face: %1</numerusform>
            <numerusform>The unsaved changes are in %n faces: %1</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>BatchCommands</name>
    <message numerus="yes">
        <source>...(共%n个)</source>
        <translation>
            <numerusform>... (%n in all)</numerusform>
            <numerusform>... (%n in all)</numerusform>
        </translation>
    </message>
    <message>
        <source>下列头像未能导出！</source>
        <translation>These faces could not be exported:</translation>
    </message>
    <message>
        <source>无法写入文件(目录：%1)：
%2</source>
        <translation>Files that could not be written (folder: %1):
%2</translation>
    </message>
    <message>
        <source>游戏文件中的头像数据无法读取：
%1</source>
        <translation>Faces that could not be read from the game files:
%1</translation>
    </message>
    <message>
        <source>头像未能导出！
无法写入文件：%1</source>
        <translation>The face could not be exported.
This file could not be written: %1</translation>
    </message>
    <message>
        <source>同名的是链接、游戏文件或有多个名称的文件，没有覆盖：
%1</source>
        <translation>Files of these names are links, game files or files with other names, and were not replaced:
%1</translation>
    </message>
    <message>
        <source>不能导出到游戏目录！
%1
导出的图片会和游戏文件混在一起，请选择另一个目录。</source>
        <translation>Cannot export into the game folder!
%1
The exported pictures would mix with the game&apos;s files; choose another folder.</translation>
    </message>
    <message>
        <source>无法创建导出目录！
%1</source>
        <translation>Cannot create the export folder!
%1</translation>
    </message>
</context>
<context>
    <name>CommandLine</name>
    <message>
        <source>编辑游戏的头像。不给目录时，打开上次的游戏目录；从没有选过目录时，打开工作目录。</source>
        <translation>Edits the game&apos;s faces. Without a folder it opens the game folder used last, or the working folder when none was ever chosen.</translation>
    </message>
    <message>
        <source>要打开的游戏目录（存放 G_FaceL.S9 等八个头像文件的目录）。它也会被记住，如同用“指定游戏目录”选择的一样。</source>
        <translation>The game folder to open (the folder that holds G_FaceL.S9 and the other seven face files). It is remembered, as a folder chosen with Set Game Folder is.</translation>
    </message>
    <message>
        <source>只能给一个游戏目录：%1</source>
        <translation>Give one game folder only: %1</translation>
    </message>
</context>
<context>
    <name>CommandTable</name>
    <message>
        <source>撤销 %1(&amp;U)</source>
        <translation>&amp;Undo %1</translation>
    </message>
    <message>
        <source>重做 %1(&amp;Y)</source>
        <translation>Re&amp;do %1</translation>
    </message>
    <message>
        <source>打开(&amp;O)...</source>
        <translation>&amp;Open...</translation>
    </message>
    <message>
        <source>指定游戏目录(&amp;P)...</source>
        <translation>Set &amp;Game Folder...</translation>
    </message>
    <message>
        <source>备份相关文件(&amp;B)</source>
        <translation>&amp;Back Up Game Files</translation>
    </message>
    <message>
        <source>还原相关文件(&amp;V)...</source>
        <translation>Res&amp;tore Game Files...</translation>
    </message>
    <message>
        <source>重读文件(&amp;R)</source>
        <translation>&amp;Reload Game Files</translation>
    </message>
    <message>
        <source>保存文件(&amp;S)</source>
        <translation>&amp;Save</translation>
    </message>
    <message>
        <source>批量导入(&amp;I)...</source>
        <translation>&amp;Import Faces...</translation>
    </message>
    <message>
        <source>当前头像(&amp;C)</source>
        <translation>&amp;Current Face</translation>
    </message>
    <message>
        <source>全部头像(&amp;A)</source>
        <translation>&amp;All Faces</translation>
    </message>
    <message>
        <source>范围(&amp;G)...</source>
        <translation>&amp;Range...</translation>
    </message>
    <message>
        <source>退出(&amp;X)</source>
        <translation>E&amp;xit</translation>
    </message>
    <message>
        <source>撤销(&amp;U)</source>
        <translation>&amp;Undo</translation>
    </message>
    <message>
        <source>重做(&amp;Y)</source>
        <translation>Re&amp;do</translation>
    </message>
    <message>
        <source>大头像(&amp;L)...</source>
        <translation>&amp;Large Image...</translation>
    </message>
    <message>
        <source>小头像(&amp;S)...</source>
        <translation>&amp;Small Image...</translation>
    </message>
    <message>
        <source>微头像(&amp;T)...</source>
        <translation>&amp;Tiny Image...</translation>
    </message>
    <message>
        <source>从一张图片生成三种头像(&amp;A)...</source>
        <translation>&amp;All Three Images from One Picture...</translation>
    </message>
    <message>
        <source>替换(&amp;R)</source>
        <translation>&amp;Replace</translation>
    </message>
    <message>
        <source>竖直翻转(&amp;V)</source>
        <translation>Flip &amp;Vertically</translation>
    </message>
    <message>
        <source>水平翻转(&amp;H)</source>
        <translation>Flip &amp;Horizontally</translation>
    </message>
    <message>
        <source>生成微头像(&amp;T)</source>
        <translation>Make &amp;Tiny Image</translation>
    </message>
    <message>
        <source>前一张(&amp;P)</source>
        <translation>&amp;Previous Face</translation>
    </message>
    <message>
        <source>后一张(&amp;N)</source>
        <translation>&amp;Next Face</translation>
    </message>
    <message>
        <source>第一张(&amp;F)</source>
        <translation>&amp;First Face</translation>
    </message>
    <message>
        <source>最末张(&amp;L)</source>
        <translation>&amp;Last Face</translation>
    </message>
    <message>
        <source>转到(&amp;G)...</source>
        <translation>&amp;Go to Face...</translation>
    </message>
    <message>
        <source>大头像(&amp;L)</source>
        <translation>&amp;Large Images</translation>
    </message>
    <message>
        <source>小头像(&amp;S)</source>
        <translation>&amp;Small Images</translation>
    </message>
    <message>
        <source>微头像(&amp;T)</source>
        <translation>&amp;Tiny Images</translation>
    </message>
    <message>
        <source>1×(&amp;1)</source>
        <translation>&amp;1×</translation>
    </message>
    <message>
        <source>2×(&amp;2)</source>
        <translation>&amp;2×</translation>
    </message>
    <message>
        <source>3×(&amp;3)</source>
        <translation>&amp;3×</translation>
    </message>
    <message>
        <source>适合窗口(&amp;W)</source>
        <translation>Fit to &amp;Window</translation>
    </message>
    <message>
        <source>显示脸部遮罩(&amp;K)</source>
        <translation>Show Face-Point &amp;Mask</translation>
    </message>
    <message>
        <source>关于 Morvex(&amp;A)...</source>
        <translation>&amp;About Morvex...</translation>
    </message>
    <message>
        <source>文件(&amp;F)</source>
        <translation>&amp;File</translation>
    </message>
    <message>
        <source>编辑(&amp;E)</source>
        <translation>&amp;Edit</translation>
    </message>
    <message>
        <source>查看(&amp;V)</source>
        <translation>&amp;View</translation>
    </message>
    <message>
        <source>帮助(&amp;H)</source>
        <translation>&amp;Help</translation>
    </message>
    <message>
        <source>导出头像(&amp;E)</source>
        <translation>&amp;Export Faces</translation>
    </message>
    <message>
        <source>指定(&amp;P)</source>
        <translation>&amp;Open Image</translation>
    </message>
    <message>
        <source>浏览选择(&amp;B)</source>
        <translation>&amp;Browse</translation>
    </message>
    <message>
        <source>浏览选择</source>
        <translation>Browse</translation>
    </message>
    <message>
        <source>显示方式(&amp;M)</source>
        <translation>&amp;Thumbnail Size</translation>
    </message>
    <message>
        <source>显示方式</source>
        <translation>Thumbnail Size</translation>
    </message>
    <message>
        <source>缩放(&amp;Z)</source>
        <translation>&amp;Zoom</translation>
    </message>
    <message>
        <source>语言 / Language(&amp;L)</source>
        <translation>语言 / &amp;Language</translation>
    </message>
    <message>
        <source>选中的头像(&amp;S)</source>
        <translation>&amp;Selected Faces</translation>
    </message>
    <message>
        <source>导入头像包(&amp;J)...</source>
        <translation>Im&amp;port Face Pack...</translation>
    </message>
    <message>
        <source>导出头像包(&amp;K)...</source>
        <translation>Export Face Pac&amp;k...</translation>
    </message>
    <message>
        <source>导出为BMP位图(&amp;B)</source>
        <translation>As &amp;Bitmaps (BMP)</translation>
    </message>
    <message>
        <source>导出为PNG图片(&amp;N)</source>
        <translation>As P&amp;NG Pictures</translation>
    </message>
    <message>
        <source>在外部编辑器中编辑(&amp;X)</source>
        <translation>Edit in E&amp;xternal Editor</translation>
    </message>
    <message>
        <source>导出调色板(&amp;L)...</source>
        <translation>Export Pa&amp;lette...</translation>
    </message>
    <message>
        <source>批量导入大头像(&amp;I)...</source>
        <translation>&amp;Import Large Images...</translation>
    </message>
    <message>
        <source>批量导入小头像(&amp;I)...</source>
        <translation>&amp;Import Small Images...</translation>
    </message>
    <message>
        <source>批量导入微头像(&amp;I)...</source>
        <translation>&amp;Import Tiny Images...</translation>
    </message>
    <message>
        <source>导出大头像(&amp;E)</source>
        <translation>&amp;Export Large Images</translation>
    </message>
    <message>
        <source>导出小头像(&amp;E)</source>
        <translation>&amp;Export Small Images</translation>
    </message>
    <message>
        <source>导出微头像(&amp;E)</source>
        <translation>&amp;Export Tiny Images</translation>
    </message>
</context>
<context>
    <name>EditCommands</name>
    <message>
        <source>当前头像没有需要替换的修改。</source>
        <translation>The current face has no edits to replace.</translation>
    </message>
    <message>
        <source>已替换头像 %1 的图像：%2</source>
        <translation>Replaced in face %1: %2</translation>
    </message>
    <message>
        <source>%1 的调色板不是游戏的调色板，已按其颜色换成游戏调色板中的同样颜色。</source>
        <translation>%1 has a palette of its own, not the game&apos;s; its colors were matched to the same colors in the game&apos;s palette.</translation>
    </message>
    <message>
        <source>已打开 %1：选择“替换”（%2）才会把它放进头像 %3。</source>
        <translation>Opened %1: choose Replace (%2) to put it into face %3.</translation>
    </message>
    <message>
        <source>已从 %1 生成三种头像：选择“替换”（%2）才会把它们放进头像 %3。</source>
        <translation>Made the three images from %1: choose Replace (%2) to put them into face %3.</translation>
    </message>
</context>
<context>
    <name>FileCheck</name>
    <message>
        <source>无法打开图像文件！请确认游戏目录设置正确。
最好再关闭其它已打开头像文件的程序。</source>
        <translation>The face files cannot be opened. Please check that the game folder is set correctly.
It is best to close any other program that has the face files open.</translation>
    </message>
    <message>
        <source>部分文件格式与预期不符！</source>
        <translation>Some files are not in the expected format.</translation>
    </message>
    <message>
        <source>查找目录：%1</source>
        <translation>Folder searched: %1</translation>
    </message>
    <message>
        <source>查找目录：%1，%2 文件不存在</source>
        <translation>Folder searched: %1; %2 is missing</translation>
    </message>
    <message>
        <source>查找目录：%1，%2 文件正被其它程序使用</source>
        <translation>Folder searched: %1; %2 is in use by another program</translation>
    </message>
    <message>
        <source>查找目录：%1，%2 文件无法读取</source>
        <translation>Folder searched: %1; %2 cannot be read</translation>
    </message>
    <message>
        <source>查找目录：%1，%2 文件大小与预期不符</source>
        <translation>Folder searched: %1; %2 is not of the expected size</translation>
    </message>
    <message>
        <source>查找目录：%1，%2 无法访问：没有进入游戏目录的权限</source>
        <translation>Folder searched: %1; %2 cannot be reached: there is no permission to enter the game folder</translation>
    </message>
    <message>
        <source>查找目录：%1，%2 无法访问：路径中的符号链接形成循环</source>
        <translation>Folder searched: %1; %2 cannot be reached: symbolic links in the path form a loop</translation>
    </message>
    <message>
        <source>查找目录：%1，%2 无法访问：路径超出系统允许的长度</source>
        <translation>Folder searched: %1; %2 cannot be reached: the path is longer than the system allows</translation>
    </message>
    <message>
        <source>查找目录：%1，%2 与 %3 是同一个文件(游戏文件之间的链接)</source>
        <translation>Folder searched: %1; %2 is the same file as %3 (a link between game files)</translation>
    </message>
    <message>
        <source>查找目录：%1，%2 文件头与文件大小不符</source>
        <translation>Folder searched: %1; the header of %2 does not match the file&apos;s size</translation>
    </message>
</context>
<context>
    <name>FileCommands</name>
    <message>
        <source>没有读入头像。

请用“文件 → 指定游戏目录”选择游戏所在的目录，然后按 F5 重读文件。
没有游戏时，可以用 morvex-tool demo 目录名 生成一个演示用的游戏目录，再选择它。</source>
        <translation>No faces are loaded.

Choose the folder the game is in with &quot;File → Set Game Folder&quot;, then press F5 to read the game files.
Without the game, morvex-tool demo FOLDER makes a demo game folder that you can choose instead.</translation>
    </message>
    <message>
        <source>游戏目录已设为 %1
要现在读入这个目录中的头像文件吗？</source>
        <translation>The game folder is now %1
Read the face files in this folder now?</translation>
    </message>
    <message>
        <source>没有保存：两边都改过的头像还未决定取舍。</source>
        <translation>Not saved: the faces changed on both sides have not been decided.</translation>
    </message>
    <message>
        <source>没有保存：其它程序改动了游戏文件。</source>
        <translation>Not saved: another program changed the game files.</translation>
    </message>
</context>
<context>
    <name>FolderChooser</name>
    <message>
        <source>请选择游戏所在目录(修改器所需文件：
G_FaceL.S9 G_FaceS.S9 G_FaceT.S9 D_FacPnt.S9
G_FacLPK.S9 G_FacSPK.S9 G_FacTPK.S9 D_FcPtPK.S9)</source>
        <translation>Choose the game folder (it holds the files Morvex edits:
G_FaceL.S9 G_FaceS.S9 G_FaceT.S9 D_FacPnt.S9
G_FacLPK.S9 G_FacSPK.S9 G_FacTPK.S9 D_FcPtPK.S9)</translation>
    </message>
    <message>
        <source>请选择要导入的图片文件所在目录</source>
        <translation>Choose the folder that holds the pictures to import</translation>
    </message>
    <message>
        <source>请选择导出图片的存放目录</source>
        <translation>Choose the folder to export the pictures to</translation>
    </message>
    <message>
        <source>请选择备份文件所在目录</source>
        <translation>Choose the folder that holds the backup</translation>
    </message>
    <message>
        <source>请选择要导入的大头像图片所在目录</source>
        <translation>Choose the folder that holds the large images to import</translation>
    </message>
    <message>
        <source>请选择要导入的小头像图片所在目录</source>
        <translation>Choose the folder that holds the small images to import</translation>
    </message>
    <message>
        <source>请选择要导入的微头像图片所在目录</source>
        <translation>Choose the folder that holds the tiny images to import</translation>
    </message>
    <message>
        <source>请选择导出大头像图片的存放目录</source>
        <translation>Choose the folder to export the large images to</translation>
    </message>
    <message>
        <source>请选择导出小头像图片的存放目录</source>
        <translation>Choose the folder to export the small images to</translation>
    </message>
    <message>
        <source>请选择导出微头像图片的存放目录</source>
        <translation>Choose the folder to export the tiny images to</translation>
    </message>
</context>
<context>
    <name>IntegerField</name>
    <message>
        <source>没有标号为 %1 的头像。
头像的标号为 %2。</source>
        <extracomment>a label, then the runs of labels there are (&quot;000~785, 800~849&quot;)</extracomment>
        <translation>There is no face labeled %1.
The faces are labeled %2.</translation>
    </message>
    <message>
        <source>按列表中的标号输入，方括号可省略：12 即 [012]。
标号：%1</source>
        <extracomment>the runs of labels there are (&quot;000~785, 800~849&quot;)</extracomment>
        <translation>Type the label shown in the list, with or without brackets: 12 is [012].
Labels: %1</translation>
    </message>
</context>
<context>
    <name>OpenPicture</name>
    <message>
        <source>找到的是%1×%2、%3位色、压缩方式 无 的位图。</source>
        <translation>This is a %1×%2 bitmap with %3 bits per pixel and no compression.</translation>
    </message>
    <message>
        <source>找到的是%1×%2、%3位色、压缩方式 %4 的位图。</source>
        <translation>This is a %1×%2 bitmap with %3 bits per pixel and %4 compression.</translation>
    </message>
    <message>
        <source>文件无法读取(不存在、已被移走或无法打开)。</source>
        <translation>The file cannot be read (it is missing, was moved, or cannot be opened).</translation>
    </message>
    <message>
        <source>无法解码。</source>
        <translation>It cannot be decoded.</translation>
    </message>
    <message>
        <source>这不是可以识别的图片。</source>
        <translation>This is not a picture Morvex can read.</translation>
    </message>
    <message>
        <source>图片是空的(没有像素)。</source>
        <translation>The picture is empty (it has no pixels).</translation>
    </message>
    <message>
        <source>图片太大(%1×%2)；每边最多%3像素，共最多%4M像素。</source>
        <translation>The picture is too large (%1×%2); at most %3 pixels per side and %4 million pixels in all.</translation>
    </message>
    <message>
        <source>图片太大。</source>
        <translation>The picture is too large.</translation>
    </message>
    <message>
        <source>文件在像素数据中途就结束了。</source>
        <translation>The file ends partway through its pixels.</translation>
    </message>
    <message>
        <source>图片数据不完整或已损坏(%1)。</source>
        <translation>The picture&apos;s data is incomplete or damaged (%1).</translation>
    </message>
    <message>
        <source>图片数据不完整或已损坏。</source>
        <translation>The picture&apos;s data is incomplete or damaged.</translation>
    </message>
    <message>
        <source>Bitmap fils (*.bmp; *.dib)</source>
        <translation>Bitmap files (*.bmp; *.dib)</translation>
    </message>
    <message>
        <source>All files (*.*)</source>
        <translation>All files (*.*)</translation>
    </message>
    <message>
        <source>这是文件夹，不是文件。</source>
        <translation>This is a folder, not a file.</translation>
    </message>
    <message>
        <source>这是管道、设备或套接字，不是文件。</source>
        <translation>This is a pipe, device or socket, not a file.</translation>
    </message>
    <message>
        <source>文件无法读取(无法取得文件的大小)。</source>
        <translation>The file cannot be read (its size cannot be determined).</translation>
    </message>
    <message>
        <source>文件无法读取(未能读完整个文件)。</source>
        <translation>The file cannot be read (it could not be read in full).</translation>
    </message>
    <message>
        <source>这不是文件(是文件夹、管道或设备)。</source>
        <translation>This is not a file (it is a folder, pipe or device).</translation>
    </message>
    <message>
        <source>文件无法读取(没有权限)。</source>
        <translation>The file cannot be read (permission is denied).</translation>
    </message>
    <message>
        <source>文件无法读取(已被其他程序占用)。</source>
        <translation>The file cannot be read (another program holds it).</translation>
    </message>
    <message>
        <source>文件无法读取(路径中的符号链接形成循环)。</source>
        <translation>The file cannot be read (symbolic links in its path form a loop).</translation>
    </message>
    <message>
        <source>文件无法读取(路径超出系统允许的长度)。</source>
        <translation>The file cannot be read (its path is longer than the system allows).</translation>
    </message>
    <message>
        <source>图片的文件头无法读取。</source>
        <translation>The picture&apos;s header cannot be read.</translation>
    </message>
    <message>
        <source>读出的图片大小与文件头所写的不符。</source>
        <translation>The picture read is not of the size its header gives.</translation>
    </message>
    <message>
        <source>文件在文件头中途就结束了。</source>
        <translation>The file ends partway through its header.</translation>
    </message>
    <message>
        <source>文件在颜色表中途就结束了。</source>
        <translation>The file ends partway through its color table.</translation>
    </message>
    <message>
        <source>文件在图像开始之前就结束了。</source>
        <translation>The file ends before its picture begins.</translation>
    </message>
    <message>
        <source>文件中没有图像。</source>
        <translation>The file holds no picture.</translation>
    </message>
    <message>
        <source>文件中有无法识别的数据块。</source>
        <translation>The file holds a block of an unknown kind.</translation>
    </message>
    <message>
        <source>文件在数据块中途就结束了。</source>
        <translation>The file ends partway through a block.</translation>
    </message>
    <message>
        <source>文件在图像头中途就结束了。</source>
        <translation>The file ends partway through its picture&apos;s header.</translation>
    </message>
    <message>
        <source>图像数据的压缩编码长度无效。</source>
        <translation>The picture&apos;s data has an invalid code size.</translation>
    </message>
    <message>
        <source>图像数据中有无效的压缩编码。</source>
        <translation>The picture&apos;s data holds an invalid code.</translation>
    </message>
    <message>
        <source>这是旧版的%1图片；本程序只能读取第2版(以文件尾结束)的%1图片。</source>
        <translation>This is an old %1 picture; Morvex reads only %1 pictures of version 2 (which end with their footer).</translation>
    </message>
    <message>
        <source>这是%1图片，本程序在此系统上无法读取这种图片。</source>
        <translation>This is a %1 picture, which Morvex cannot read on this system.</translation>
    </message>
    <message>
        <source>图片(%1×%2)解码需要%3MB内存，超过本程序一次解码所用的%4MB。</source>
        <translation>Decoding the picture (%1×%2) would take %3 MB of memory, more than the %4 MB Morvex allows for decoding.</translation>
    </message>
    <message>
        <source>内存不足，无法解码这张图片。</source>
        <translation>There is not enough memory to decode this picture.</translation>
    </message>
    <message>
        <source>内存不足，无法解码这张图片(%1×%2)。</source>
        <translation>There is not enough memory to decode this picture (%1×%2).</translation>
    </message>
    <message>
        <source>%1
文件：%2</source>
        <comment>why the picture cannot be used, then its path</comment>
        <translation>%1
File: %2</translation>
    </message>
    <message>
        <source>所有图片 (%1)</source>
        <extracomment>the file name patterns (&quot;*.png; *.jpg; ...&quot;)</extracomment>
        <translation>All pictures (%1)</translation>
    </message>
</context>
<context>
    <name>OutsideChanges</name>
    <message numerus="yes">
        <source> 等 %n 个头像</source>
        <translation>
            <numerusform> and more, %n face in all</numerusform>
            <numerusform> and more, %n faces in all</numerusform>
        </translation>
    </message>
    <message>
        <source>新的文件中共有 %1 + %2 个头像，有未保存修改的头像 %3 在其中将不在原处。</source>
        <translation>The new files hold %1 + %2 faces, in which faces with unsaved changes (%3) would not be where they were.</translation>
    </message>
    <message>
        <source>新的文件无法打开(%1)。</source>
        <translation>The new files cannot be opened (%1).</translation>
    </message>
    <message>
        <source>、</source>
        <comment>between file names in a list</comment>
        <translation>, </translation>
    </message>
    <message>
        <source>其它程序改动了游戏文件 %1，已重新读入。</source>
        <translation>Another program changed %1; the game was read again.</translation>
    </message>
    <message>
        <source>其它程序改动了游戏文件 %1，但新的文件现在无法打开，仍显示原来读入的头像。</source>
        <translation>Another program changed %1, but the game cannot be opened as it is now; the faces read before are still shown.</translation>
    </message>
    <message>
        <source>其它程序改动了游戏文件 %1。这里的修改尚未保存：保存时会先读入新的文件，两边都改过的头像会先询问。</source>
        <translation>Another program changed %1. The changes made here are not saved yet: saving reads the game again first and asks about faces changed on both sides.</translation>
    </message>
    <message>
        <source>没有保存：其它程序改动了游戏文件 %1。
%2
修改仍然保留。可以先导出这些头像，或把游戏文件恢复原样后再保存。</source>
        <translation>Not saved: another program changed %1.
%2
The changes are kept. Export those faces first, or put the game files back as they were, and save again.</translation>
    </message>
    <message>
        <source>已先读入其它程序改动的游戏文件 %1。</source>
        <translation>Another program had changed %1: read again first.</translation>
    </message>
</context>
<context>
    <name>OutsideCommands</name>
    <message>
        <source>调色板 (*.gpl *.act *.pal)</source>
        <translation>Palettes (*.gpl *.act *.pal)</translation>
    </message>
    <message>
        <source>没有写入调色板：%1
文件名的扩展名要说明格式：.gpl (GIMP)、.act (Photoshop) 或 .pal (JASC)。</source>
        <translation>The palette was not written: %1
The file name&apos;s extension says the format: .gpl (GIMP), .act (Photoshop) or .pal (JASC).</translation>
    </message>
    <message>
        <source>已导出游戏调色板：%1</source>
        <translation>Exported the game&apos;s palette: %1</translation>
    </message>
    <message>
        <source>没有写入调色板 %1：这个名字是链接、游戏文件或有多个名称的文件。</source>
        <translation>The palette %1 was not written: that name is a link, a game file or a file with other names.</translation>
    </message>
    <message>
        <source>调色板未能写入：%1
请确认该位置可以写入(磁盘空间、权限)。</source>
        <translation>The palette could not be written: %1
Please make sure the place can be written to (disk space, permissions).</translation>
    </message>
    <message>
        <source>导出调色板</source>
        <translation>Export Palette</translation>
    </message>
</context>
<context>
    <name>OutsideEdits</name>
    <message>
        <source>(系统中打开 PNG 图片的程序)</source>
        <translation>(the system&apos;s program for PNG pictures)</translation>
    </message>
    <message>
        <source>无法用外部编辑器打开 %1
外部编辑器：%2 (设置 ExternalEditor)
文件仍在工作目录中，用任何程序编辑并保存它，Morvex 都会读入修改。</source>
        <translation>Could not open %1 in the external editor.
External editor: %2 (setting ExternalEditor)
The file stays in the working folder: edit and save it in any program and Morvex takes the changes.</translation>
    </message>
    <message>
        <source>头像 %1 正在外部编辑器中编辑：每次保存后 Morvex 读入修改。工作目录：%2</source>
        <translation>Face %1 is being edited in the external editor: Morvex takes each save. Working folder: %2</translation>
    </message>
    <message>
        <source>无法创建外部编辑的工作目录：%1</source>
        <translation>Could not create the working folder for external editing: %1</translation>
    </message>
    <message>
        <source>外部编辑的工作目录中已有 %1，它与头像 %2 的%3现在的图像不同，可能是外部编辑器中还没有读入的修改。
是：用 Morvex 中现在的图像覆盖它。
否：保留它，先把它读入头像，再继续编辑。</source>
        <translation>The working folder already holds %1, which differs from the %3 of face %2 as it is now: it may hold changes from the external editor that Morvex has not taken yet.
Yes: replace it with the image as Morvex has it now.
No: keep it, take it into the face first, then go on editing.</translation>
    </message>
    <message>
        <source>%1 无法读取：%2</source>
        <translation>%1 cannot be read: %2</translation>
    </message>
    <message>
        <source>没有写入 %1：这个名字是链接、游戏文件或有多个名称的文件。</source>
        <translation>%1 was not written: that name is a link, a game file or a file with other names.</translation>
    </message>
    <message>
        <source>无法写入 %1
请确认该位置可以写入(磁盘空间、权限)。</source>
        <translation>Could not write %1
Please make sure the place can be written to (disk space, permissions).</translation>
    </message>
    <message>
        <source>外部编辑器保存的 %1 无法读取：%2</source>
        <translation>%1, saved by the external editor, cannot be read: %2</translation>
    </message>
    <message>
        <source>头像 %1 的%2在 Morvex 中也修改过了，外部编辑器刚刚保存了另一个版本。
要用外部编辑器保存的版本替换 Morvex 中的吗？(否：保留 Morvex 中的版本，外部编辑器再次保存时再问。)</source>
        <translation>The %2 of face %1 was changed in Morvex too, and the external editor has just saved another version.
Replace the one in Morvex with the external editor&apos;s? (No: keep the one in Morvex; the next save of the external editor asks again.)</translation>
    </message>
    <message>
        <source>已读入外部编辑器保存的头像 %1 的%2，保存后写入游戏文件。</source>
        <translation>Took the %2 of face %1 from the external editor; saving writes it into the game files.</translation>
    </message>
</context>
<context>
    <name>PackCommands</name>
    <message>
        <source>头像包 (*.mvxpack)</source>
        <translation>Face packs (*.mvxpack)</translation>
    </message>
    <message>
        <source>头像包</source>
        <translation>Face pack</translation>
    </message>
    <message>
        <source>头像包不能用游戏文件的名字，没有写入：%1</source>
        <translation>A face pack cannot take a game file&apos;s name; nothing was written: %1</translation>
    </message>
    <message>
        <source>这个名字是一个目录，没有写入头像包：%1</source>
        <translation>That name is a folder; no face pack was written: %1</translation>
    </message>
    <message>
        <source>比较基准中没有这些头像，没有放入头像包：%1</source>
        <translation>The base has no such faces, so they were left out of the pack: %1</translation>
    </message>
    <message>
        <source>这些头像无法完整读取，没有放入头像包：%1</source>
        <translation>These faces cannot be read in full, so they were left out of the pack: %1</translation>
    </message>
    <message>
        <source>比较基准就是打开的游戏目录，请选择一个备份或另一个游戏目录：%1</source>
        <translation>The base is the game folder that is open; choose a backup or another game folder: %1</translation>
    </message>
    <message>
        <source>没有与比较基准不同的头像，没有写入头像包。
比较基准：%1</source>
        <translation>No face differs from the base, so no face pack was written.
Base: %1</translation>
    </message>
    <message>
        <source>头像包未能写入：%1
请确认该位置可以写入(磁盘空间、权限)。</source>
        <translation>The face pack could not be written: %1
Please make sure this place can be written to (disk space, permissions).</translation>
    </message>
    <message>
        <source>没有打开游戏目录，不能导入头像包。</source>
        <translation>No game folder is open, so a face pack cannot be imported.</translation>
    </message>
    <message numerus="yes">
        <source>已从头像包 %1 应用 %n 个头像，保存后写入游戏文件</source>
        <translation>
            <numerusform>Applied %n face from the face pack %1; Save writes it into the game files</numerusform>
            <numerusform>Applied %n faces from the face pack %1; Save writes them into the game files</numerusform>
        </translation>
    </message>
    <message>
        <source>这些头像的脸部位置超出了大头像的范围(横向 0–%1，纵向 0–%2)，没有放入头像包：%3</source>
        <translation>These faces&apos; face points lie outside the large image (0–%1 across, 0–%2 down), so they were not put into the face pack: %3</translation>
    </message>
    <message>
        <source>没有导入头像包：读取已取消。</source>
        <translation>No face pack imported: the reading was canceled.</translation>
    </message>
    <message>
        <source>保存头像包</source>
        <translation>Save Face Pack</translation>
    </message>
    <message numerus="yes">
        <source>已导出头像包 %1：%n 个头像（%2）</source>
        <translation>
            <numerusform>Wrote the face pack %1: %n face (%2)</numerusform>
            <numerusform>Wrote the face pack %1: %n faces (%2)</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>PackReading</name>
    <message>
        <source>正在读取头像包 %1...</source>
        <translation>Reading the face pack %1...</translation>
    </message>
    <message>
        <source>正在检查头像包 %1：已检查 %2 / %3 个图片</source>
        <translation>Checking the face pack %1: %2 of %3 pictures checked</translation>
    </message>
    <message>
        <source>正在停止读取头像包...</source>
        <translation>Stopping the reading of the face pack...</translation>
    </message>
</context>
<context>
    <name>PackTexts</name>
    <message>
        <source>这个文件比任何头像包都大。</source>
        <translation>The file is larger than any face pack can be.</translation>
    </message>
    <message>
        <source>这不是头像包：它不是 ZIP 压缩包。</source>
        <translation>It is not a face pack: it is not a ZIP archive.</translation>
    </message>
    <message>
        <source>压缩包用了头像包不会用的格式(分卷、加密或其他压缩方式)。</source>
        <translation>The archive uses a feature no face pack uses (several disks, encryption or another compression method).</translation>
    </message>
    <message>
        <source>压缩包已损坏：它的目录与内容对不上。</source>
        <translation>The archive is damaged: its directory does not agree with its contents.</translation>
    </message>
    <message>
        <source>压缩包里的文件比任何头像包都多。</source>
        <translation>The archive holds more files than any face pack.</translation>
    </message>
    <message>
        <source>其中有文件的路径会指到头像包之外(绝对路径、盘符、“..”、反斜杠或链接)。</source>
        <translation>A file in it has a path that leads outside the pack (an absolute path, a drive letter, &quot;..&quot;, a backslash or a link).</translation>
    </message>
    <message>
        <source>其中有头像包不该有的文件。</source>
        <translation>It holds a file that does not belong in a face pack.</translation>
    </message>
    <message>
        <source>其中有同名的文件出现了两次。</source>
        <translation>It holds two files of the same name.</translation>
    </message>
    <message>
        <source>其中有文件比同类文件能有的大得多(可能是解压后会撑满内存的压缩包)。</source>
        <translation>A file in it is far larger than a file of its kind can be (it may be made to fill the memory when unpacked).</translation>
    </message>
    <message>
        <source>缺少头像包必需的文件。</source>
        <translation>A file a face pack needs is missing.</translation>
    </message>
    <message>
        <source>其中有文件已损坏(大小或校验和对不上)。</source>
        <translation>A file in it is damaged (its size or checksum does not match).</translation>
    </message>
    <message>
        <source>头像包的说明文件不是有效的 JSON。</source>
        <translation>The pack&apos;s description is not valid JSON.</translation>
    </message>
    <message>
        <source>这不是 Morvex 的头像包。</source>
        <translation>It is not a Morvex face pack.</translation>
    </message>
    <message>
        <source>这个头像包的格式版本本程序不认识，也许要用更新的 Morvex。</source>
        <translation>This program does not know the pack&apos;s format version; a newer Morvex may read it.</translation>
    </message>
    <message>
        <source>头像包的说明文件缺了某一项，或某一项的类型不对。</source>
        <translation>The pack&apos;s description lacks a field, or has one of the wrong kind.</translation>
    </message>
    <message>
        <source>头像包列出的头像号码超出了头像的范围。</source>
        <translation>The pack names a face number outside the set of faces.</translation>
    </message>
    <message>
        <source>头像包中有头像的标签与号码对不上。</source>
        <translation>A face&apos;s label in the pack does not match its number.</translation>
    </message>
    <message>
        <source>头像包把同一个头像列了两次。</source>
        <translation>The pack lists one face twice.</translation>
    </message>
    <message>
        <source>其中有图片与说明文件记下的校验值对不上(头像包被改过或已损坏)。</source>
        <translation>A picture in it does not match the checksum its description records (the pack was changed or damaged).</translation>
    </message>
    <message>
        <source>头像包 %1 无法使用，没有做任何修改：
%2</source>
        <translation>The face pack %1 is refused; nothing was changed:
%2</translation>
    </message>
    <message>
        <source>出问题的文件：%1</source>
        <translation>File at fault: %1</translation>
    </message>
    <message numerus="yes">
        <source>...(共%n个)</source>
        <translation>
            <numerusform>... (%n in all)</numerusform>
            <numerusform>... (%n in all)</numerusform>
        </translation>
    </message>
    <message>
        <source>无法读取这个文件(它不存在、不是普通文件，或不允许读取)。</source>
        <translation>The file cannot be read (it is missing, it is not a plain file, or reading it is not allowed).</translation>
    </message>
    <message>
        <source>其中有图片不是大小正确、用游戏调色板的 256 色 PNG 图片。</source>
        <translation>A picture in it is not a 256-color PNG picture of its size with the game&apos;s palette.</translation>
    </message>
    <message>
        <source>头像包中有脸部位置超出了大头像的范围(横向 0–%1，纵向 0–%2)。</source>
        <translation>The pack moves a face point outside the large image (0–%1 across, 0–%2 down).</translation>
    </message>
    <message>
        <source>可用内存不足，无法读取这个头像包。</source>
        <translation>There is not enough free memory to read this face pack.</translation>
    </message>
</context>
<context>
    <name>PictureBatch</name>
    <message numerus="yes">
        <source>导入已取消；取消前已导入%n个头像。</source>
        <translation>
            <numerusform>The import was canceled after %n face.</numerusform>
            <numerusform>The import was canceled after %n faces.</numerusform>
        </translation>
    </message>
    <message>
        <source>%1：%2</source>
        <comment>a file&apos;s name, then why it was refused</comment>
        <translation>%1: %2</translation>
    </message>
    <message numerus="yes">
        <source>...(共%n个)</source>
        <translation>
            <numerusform>... (%n in all)</numerusform>
            <numerusform>... (%n in all)</numerusform>
        </translation>
    </message>
    <message>
        <source>%1：未被查找，导入查找的文件名为 %2 至 %3 (或 .png、.jpg、.gif 等)</source>
        <translation>%1: not looked for; the import looks for the names %2 to %3 (or .png, .jpg, .gif and so on)</translation>
    </message>
    <message>
        <source>%1：未被查找，没有第%2号头像</source>
        <translation>%1: not looked for; there is no face number %2</translation>
    </message>
    <message>
        <source>%1：未使用，第%2号头像已取 %3</source>
        <translation>%1: not used; face number %2 took %3</translation>
    </message>
    <message>
        <source>不是%1×%2的256色位图。</source>
        <translation>This is not a 256-color bitmap of %1×%2.</translation>
    </message>
    <message>
        <source>下列图片未能导入：
%1</source>
        <translation>These pictures were not imported:
%1</translation>
    </message>
    <message>
        <source>下列文件没有导入：
%1</source>
        <translation>These files were not imported:
%1</translation>
    </message>
    <message>
        <source>%1 → 头像 %2</source>
        <comment>a file&apos;s name, then the face it is for</comment>
        <translation>%1 → face %2</translation>
    </message>
    <message>
        <source>正在从 %1 导入大头像...</source>
        <translation>Importing large images from %1...</translation>
    </message>
    <message>
        <source>正在从 %1 导入小头像...</source>
        <translation>Importing small images from %1...</translation>
    </message>
    <message>
        <source>正在从 %1 导入微头像...</source>
        <translation>Importing tiny images from %1...</translation>
    </message>
    <message>
        <source>正在导入头像：已完成 %1 / %2 个文件</source>
        <translation>Importing faces: %1 of %2 files done</translation>
    </message>
    <message>
        <source>适配(&amp;F)</source>
        <translation>&amp;Fit</translation>
    </message>
    <message>
        <source>跳过(&amp;S)</source>
        <translation>&amp;Skip</translation>
    </message>
    <message>
        <source>正在停止导入：等待进行中的头像完成...</source>
        <translation>Stopping the import: waiting for the faces in progress...</translation>
    </message>
    <message>
        <source>正在停止导入...</source>
        <translation>Stopping the import...</translation>
    </message>
    <message>
        <source>没有导入头像：导入已取消。</source>
        <translation>No faces imported: the import was canceled.</translation>
    </message>
    <message>
        <source>下列图片已适配成头像(铺满，居中)：
%1</source>
        <translation>These pictures were fitted into faces (cover, centered):
%1</translation>
    </message>
    <message numerus="yes">
        <source>要导入的文件中有 %n 个不是%1×%2、只用游戏调色板中颜色的256色位图：
%3

“适配”把它们缩放裁剪成头像并换成游戏的调色板(铺满，居中)，游戏调色板中有的颜色保持不变；“跳过”不导入它们，只导入其余的文件。</source>
        <translation>
            <numerusform>%n file to import is not a %1×%2 256-color bitmap in the game palette&apos;s colors:
%3

&quot;Fit&quot; scales and crops it into the face and maps it to the game&apos;s palette (cover, centered), keeping the colors the palette has; &quot;Skip&quot; leaves it out and imports the other files only.</numerusform>
            <numerusform>%n files to import are not %1×%2 256-color bitmaps in the game palette&apos;s colors:
%3

&quot;Fit&quot; scales and crops them into the faces and maps them to the game&apos;s palette (cover, centered), keeping the colors the palette has; &quot;Skip&quot; leaves them out and imports the other files only.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>；另有 %n 个文件与头像现有的图像相同，头像没有改变</source>
        <translation>
            <numerusform>; %n more file held the image its face holds already: that face is unchanged</numerusform>
            <numerusform>; %n more files held the images their faces hold already: those faces are unchanged</numerusform>
        </translation>
    </message>
    <message>
        <source>下列图片的调色板不是游戏的调色板，已按其颜色换成游戏调色板中的同样颜色：
%1</source>
        <translation>These pictures have palettes of their own, not the game&apos;s; their colors were matched to the same colors in the game&apos;s palette:
%1</translation>
    </message>
    <message>
        <source>下列图片不是%1×%2、只用游戏调色板中颜色的256色位图，已跳过，头像没有改变：
%3</source>
        <translation>These pictures are not %1×%2 256-color bitmaps in the game palette&apos;s colors and were skipped; their faces are unchanged:
%3</translation>
    </message>
</context>
<context>
    <name>RestoreChooser</name>
    <message>
        <source>其他目录(&amp;O)...</source>
        <translation>&amp;Other Folder...</translation>
    </message>
    <message>
        <source>备份时间</source>
        <translation>Backed up</translation>
    </message>
    <message>
        <source>与当前文件相比</source>
        <translation>Against the current files</translation>
    </message>
    <message>
        <source>目录</source>
        <translation>Folder</translation>
    </message>
    <message>
        <source>正在比较...</source>
        <translation>Comparing...</translation>
    </message>
    <message>
        <source>还原前会先把游戏目录中现在的文件自动备份到用户数据目录，以便撤销这次还原。</source>
        <translation>Before the restore, the files now in the game folder are backed up automatically into the user data folder, so the restore can be undone.</translation>
    </message>
    <message>
        <source>%1 (还原前自动备份)</source>
        <translation>%1 (automatic, before a restore)</translation>
    </message>
    <message>
        <source>无法比较：%1 无法读取</source>
        <translation>Cannot compare: %1 cannot be read</translation>
    </message>
    <message>
        <source>没有头像文件</source>
        <translation>No face files</translation>
    </message>
    <message>
        <source>与当前文件相同</source>
        <translation>Same as the current files</translation>
    </message>
    <message numerus="yes">
        <source>%n 个头像不同</source>
        <translation>
            <numerusform>%n face differs</numerusform>
            <numerusform>%n faces differ</numerusform>
        </translation>
    </message>
    <message>
        <source>这个游戏目录的备份</source>
        <translation>Backups of this game folder</translation>
    </message>
    <message>
        <source>来源不明的备份(没有记录是哪个游戏目录的)</source>
        <translation>Backups of unknown origin (they do not say which game folder they were made of)</translation>
    </message>
    <message>
        <source>另一个游戏目录的备份：%1</source>
        <translation>Backups of another game folder: %1</translation>
    </message>
</context>
<context>
    <name>SaveReport</name>
    <message>
        <source>大头像</source>
        <translation>large image</translation>
    </message>
    <message>
        <source>小头像</source>
        <translation>small image</translation>
    </message>
    <message>
        <source>微头像</source>
        <translation>tiny image</translation>
    </message>
    <message>
        <source>脸部位置</source>
        <translation>face point</translation>
    </message>
    <message>
        <source>、</source>
        <comment>between the parts of a face in a list</comment>
        <translation>, </translation>
    </message>
    <message>
        <source>以下头像数据未能写入游戏文件，修改仍然保留：</source>
        <translation>These faces could not be written to the game files; their changes are kept:</translation>
    </message>
    <message numerus="yes">
        <source>……共 %n 个头像</source>
        <translation>
            <numerusform>... %n face in all</numerusform>
            <numerusform>... %n faces in all</numerusform>
        </translation>
    </message>
    <message>
        <source>请确认游戏文件可以写入(磁盘空间、只读属性)，然后再保存一次。</source>
        <translation>Please make sure the game files can be written (disk space, read-only attribute), then save again.</translation>
    </message>
    <message>
        <source>有游戏文件在保存时被其它程序替换或移走，没有写入其中。</source>
        <translation>A game file was replaced or moved away by another program during the save; nothing was written into it.</translation>
    </message>
</context>
<context>
    <name>SharedTexts</name>
    <message>
        <source>头像文件数据已经被修改过，要先保存修改吗？</source>
        <translation>The face files have unsaved changes. Save them first?</translation>
    </message>
    <message>
        <source>当前头像的修改还没有替换，要先替换吗？</source>
        <translation>The current face has edits not yet replaced. Replace them first?</translation>
    </message>
    <message>
        <source>保存日志无法写入：%1
为防止头像数据写坏，没有写入任何数据。请确认该位置可以写入(磁盘空间、权限)，然后再保存一次。</source>
        <translation>The save journal could not be written: %1
So that no face is left half written, nothing was written. Please make sure this place can be written to (disk space, permissions), then save again.</translation>
    </message>
    <message>
        <source>还原前上次保存没有完成，其保存日志属于被还原替换的文件，没有使用。
日志已移到：%1</source>
        <translation>The last save had not finished before the restore. Its journal belongs to the files the restore replaced, so it was not used.
The journal was moved to: %1</translation>
    </message>
    <message>
        <source>上次保存没有完成，已按保存日志把其余数据写入游戏文件，所有头像都已是保存后的内容。
(日志 %1 已删除)</source>
        <translation>The last save did not finish. The rest of its data was written into the game files from the save journal, so every face is now as saved.
(The journal %1 was deleted.)</translation>
    </message>
    <message>
        <source>上次保存没有完成，但其保存日志已损坏或与游戏文件不符，没有使用，游戏文件未作改动。
日志已移到：%1</source>
        <translation>The last save did not finish, but its save journal is damaged or does not match the game files. It was not used, and the game files were not changed.
The journal was moved to: %1</translation>
    </message>
    <message>
        <source>上次保存没有完成，但游戏文件被其它程序占用或无法写入，保存日志暂时无法使用。
日志保留在：%1
关闭其它程序后重新载入即可补写。</source>
        <translation>The last save did not finish, but the game files are in use by another program or cannot be written, so its save journal cannot be used yet.
The journal is kept at: %1
Close the other program and reload to complete the save.</translation>
    </message>
    <message>
        <source>图片格式不正确！
请指定240×240的256色位图！</source>
        <translation>This picture cannot be used.
Please choose a 240×240 bitmap with 256 colors.</translation>
    </message>
    <message>
        <source>图片格式不正确！
请指定64×80的256色位图！</source>
        <translation>This picture cannot be used.
Please choose a 64×80 bitmap with 256 colors.</translation>
    </message>
    <message>
        <source>图片格式不正确！
请指定32×40的256色位图！</source>
        <translation>This picture cannot be used.
Please choose a 32×40 bitmap with 256 colors.</translation>
    </message>
    <message>
        <source>保存日志保留在：%1
下次保存或重新载入游戏目录时将按日志补写。</source>
        <translation>The save journal is kept at: %1
The next save, or reloading the game folder, completes the save from it.</translation>
    </message>
    <message>
        <source>游戏目录中的头像数为 %1 + %2，不是 %3 + %4。
按文件编号导入时，编号 %1 及以后的文件将导入资料片头像，而不是编号所指的头像。
要继续导入吗？</source>
        <translation>The game folder holds %1 + %2 faces, not %3 + %4.
Imported by file number, the files numbered %1 and on would go to expansion faces, not to the faces their numbers name.
Import anyway?</translation>
    </message>
    <message>
        <source>游戏目录在 %2 时的一次保存没有完成，之后该目录被改名或移动。已按保存日志把其余数据写入游戏文件，所有头像都已是保存后的内容。
(日志 %1 已删除)</source>
        <translation>A save made while the game folder was at %2 did not finish, and the folder has since been renamed or moved. The rest of its data was written into the game files from its save journal: every face is now as that save left it.
(The journal %1 was removed.)</translation>
    </message>
    <message>
        <source>游戏目录在 %2 时的一次保存没有完成，之后该目录被改名或移动。游戏文件被其它程序占用或无法写入，保存日志暂时无法使用。
下列头像可能只写入了一部分：%3
日志保留在：%1</source>
        <translation>A save made while the game folder was at %2 did not finish, and the folder has since been renamed or moved. Its save journal cannot be used now: a game file is in use by another program or cannot be written.
These faces may be only partly written: %3
The journal is kept at: %1</translation>
    </message>
    <message>
        <source>上次保存没有完成，但游戏文件中下列头像的数据既不是那次保存前的，也不是它要写入的，已被其它程序改写。保存日志属于别的文件，没有使用，游戏文件未作改动：%2
日志已移到：%1</source>
        <translation>The last save did not finish, but the game files hold data for these faces that is neither what that save found nor what it was writing: another program has written them since. The save journal belongs to other files; it was not used, and the game files were not changed: %2
The journal was moved to: %1</translation>
    </message>
    <message>
        <source>下列头像可能只写入了一部分：%1</source>
        <translation>These faces may be only partly written: %1</translation>
    </message>
</context>
<context>
    <name>StatusReport</name>
    <message>
        <source>已读取游戏目录 %1：%2 + %3 个头像</source>
        <translation>Opened the game folder %1: %2 + %3 faces</translation>
    </message>
    <message>
        <source>没有需要保存的修改。</source>
        <translation>There are no changes to save.</translation>
    </message>
    <message numerus="yes">
        <source>已保存 %n 个头像的修改到游戏目录 %1</source>
        <translation>
            <numerusform>Saved the changes of %n face to the game folder %1</numerusform>
            <numerusform>Saved the changes of %n faces to the game folder %1</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>已保存 %n 个头像的修改到游戏目录 %1，另有 %2 个头像未能写入</source>
        <translation>
            <numerusform>Saved the changes of %n face to the game folder %1; %2 could not be written</numerusform>
            <numerusform>Saved the changes of %n faces to the game folder %1; %2 could not be written</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>已导出 %n 个大头像到 %1</source>
        <translation>
            <numerusform>Exported %n large image to %1</numerusform>
            <numerusform>Exported %n large images to %1</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>已导出 %n 个大头像到 %1，另有 %2 个未能导出</source>
        <translation>
            <numerusform>Exported %n large image to %1; %2 could not be exported</numerusform>
            <numerusform>Exported %n large images to %1; %2 could not be exported</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>已导出 %n 个小头像到 %1</source>
        <translation>
            <numerusform>Exported %n small image to %1</numerusform>
            <numerusform>Exported %n small images to %1</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>已导出 %n 个小头像到 %1，另有 %2 个未能导出</source>
        <translation>
            <numerusform>Exported %n small image to %1; %2 could not be exported</numerusform>
            <numerusform>Exported %n small images to %1; %2 could not be exported</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>已导出 %n 个微头像到 %1</source>
        <translation>
            <numerusform>Exported %n tiny image to %1</numerusform>
            <numerusform>Exported %n tiny images to %1</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>已导出 %n 个微头像到 %1，另有 %2 个未能导出</source>
        <translation>
            <numerusform>Exported %n tiny image to %1; %2 could not be exported</numerusform>
            <numerusform>Exported %n tiny images to %1; %2 could not be exported</numerusform>
        </translation>
    </message>
    <message>
        <source>没有导出头像：不覆盖 %1 中已有的文件</source>
        <translation>Nothing was exported: the files already in %1 were not replaced</translation>
    </message>
    <message numerus="yes">
        <source>已从 %1 导入 %n 个大头像</source>
        <translation>
            <numerusform>Imported %n large image from %1</numerusform>
            <numerusform>Imported %n large images from %1</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>已从 %1 导入 %n 个大头像，另有 %2 个图片格式不正确</source>
        <translation>
            <numerusform>Imported %n large image from %1; %2 could not be used</numerusform>
            <numerusform>Imported %n large images from %1; %2 could not be used</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>已从 %1 导入 %n 个小头像</source>
        <translation>
            <numerusform>Imported %n small image from %1</numerusform>
            <numerusform>Imported %n small images from %1</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>已从 %1 导入 %n 个小头像，另有 %2 个图片格式不正确</source>
        <translation>
            <numerusform>Imported %n small image from %1; %2 could not be used</numerusform>
            <numerusform>Imported %n small images from %1; %2 could not be used</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>已从 %1 导入 %n 个微头像</source>
        <translation>
            <numerusform>Imported %n tiny image from %1</numerusform>
            <numerusform>Imported %n tiny images from %1</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>已从 %1 导入 %n 个微头像，另有 %2 个图片格式不正确</source>
        <translation>
            <numerusform>Imported %n tiny image from %1; %2 could not be used</numerusform>
            <numerusform>Imported %n tiny images from %1; %2 could not be used</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>已备份 %n 个文件到 %1</source>
        <translation>
            <numerusform>Backed up %n file to %1</numerusform>
            <numerusform>Backed up %n files to %1</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>已备份 %n 个文件到 %1，另有 %2 个文件未能备份</source>
        <translation>
            <numerusform>Backed up %n file to %1; %2 could not be backed up</numerusform>
            <numerusform>Backed up %n files to %1; %2 could not be backed up</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>已从 %1 还原 %n 个文件到游戏目录 %2</source>
        <translation>
            <numerusform>Restored %n file from %1 to the game folder %2</numerusform>
            <numerusform>Restored %n files from %1 to the game folder %2</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>已从 %1 还原 %n 个文件到游戏目录 %2，另有 %3 个文件未能还原</source>
        <translation>
            <numerusform>Restored %n file from %1 to the game folder %2; %3 could not be restored</numerusform>
            <numerusform>Restored %n files from %1 to the game folder %2; %3 could not be restored</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>目录 %1 中已有 %n 个同名文件(共要导出 %2 个)，要全部覆盖吗？
选择“否”则不导出任何文件。</source>
        <translation>
            <numerusform>The folder %1 already holds %n file of the same name (of %2 to export). Replace it?
Choose No to export nothing.</numerusform>
            <numerusform>The folder %1 already holds %n files of the same names (of %2 to export). Replace them all?
Choose No to export nothing.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>导入已取消：取消前已从 %1 导入 %n 个大头像</source>
        <translation>
            <numerusform>Import canceled: %n large image was imported from %1 before it stopped</numerusform>
            <numerusform>Import canceled: %n large images were imported from %1 before it stopped</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>导入已取消：取消前已从 %1 导入 %n 个小头像</source>
        <translation>
            <numerusform>Import canceled: %n small image was imported from %1 before it stopped</numerusform>
            <numerusform>Import canceled: %n small images were imported from %1 before it stopped</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>导入已取消：取消前已从 %1 导入 %n 个微头像</source>
        <translation>
            <numerusform>Import canceled: %n tiny image was imported from %1 before it stopped</numerusform>
            <numerusform>Import canceled: %n tiny images were imported from %1 before it stopped</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>已从 %1 还原 %n 个文件到游戏目录 %2；还原前的文件已备份到 %3</source>
        <translation>
            <numerusform>Restored %n file from %1 into the game folder %2; the files before the restore are backed up in %3</numerusform>
            <numerusform>Restored %n files from %1 into the game folder %2; the files before the restore are backed up in %3</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>已从 %1 还原 %n 个文件到游戏目录 %2，另有 %3 个文件未能还原；还原前的文件已备份到 %4</source>
        <translation>
            <numerusform>Restored %n file from %1 into the game folder %2, %3 more could not be restored; the files before the restore are backed up in %4</numerusform>
            <numerusform>Restored %n files from %1 into the game folder %2, %3 more could not be restored; the files before the restore are backed up in %4</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>Step</name>
    <message>
        <source>打开大头像</source>
        <translation>Open Large Image</translation>
    </message>
    <message>
        <source>打开小头像</source>
        <translation>Open Small Image</translation>
    </message>
    <message>
        <source>打开微头像</source>
        <translation>Open Tiny Image</translation>
    </message>
    <message>
        <source>水平翻转大头像</source>
        <translation>Flip Large Image Horizontally</translation>
    </message>
    <message>
        <source>水平翻转小头像</source>
        <translation>Flip Small Image Horizontally</translation>
    </message>
    <message>
        <source>水平翻转微头像</source>
        <translation>Flip Tiny Image Horizontally</translation>
    </message>
    <message>
        <source>竖直翻转大头像</source>
        <translation>Flip Large Image Vertically</translation>
    </message>
    <message>
        <source>竖直翻转小头像</source>
        <translation>Flip Small Image Vertically</translation>
    </message>
    <message>
        <source>竖直翻转微头像</source>
        <translation>Flip Tiny Image Vertically</translation>
    </message>
    <message>
        <source>生成微头像</source>
        <translation>Make Tiny Image</translation>
    </message>
    <message>
        <source>从一张图片生成三种头像</source>
        <translation>All Three Images from One Picture</translation>
    </message>
    <message>
        <source>替换</source>
        <translation>Replace</translation>
    </message>
    <message>
        <source>放弃修改</source>
        <translation>Drop Edits</translation>
    </message>
    <message>
        <source>批量导入</source>
        <translation>Import Faces</translation>
    </message>
    <message>
        <source>移动脸部位置</source>
        <translation>Move Face Point</translation>
    </message>
    <message>
        <source>导入头像包</source>
        <translation>Import Face Pack</translation>
    </message>
    <message>
        <source>外部编辑</source>
        <translation>Edit in External Editor</translation>
    </message>
</context>
<context>
    <name>ViewCommands</name>
    <message>
        <source>界面语言现在是中文。</source>
        <translation>The interface is now in English.</translation>
    </message>
    <message>
        <source>已缩放到 %1×；窗口已移动，以便完整地留在屏幕上。</source>
        <translation>Zoomed to %1×; the window was moved to stay fully on the screen.</translation>
    </message>
    <message>
        <source>%1× 放不下：窗口需要 %2×%3 像素，屏幕上可用的只有 %4×%5 像素。缩放没有改变。</source>
        <translation>%1× does not fit: the window needs %2×%3 pixels, and the screen has only %4×%5 free. The zoom is unchanged.</translation>
    </message>
</context>
<context>
    <name>morvex::app::AboutDialog</name>
    <message>
        <source>关于 Morvex</source>
        <translation>About Morvex</translation>
    </message>
</context>
<context>
    <name>morvex::ui::ConflictDialog</name>
    <message>
        <source>两边都改过的头像</source>
        <translation>Faces Changed on Both Sides</translation>
    </message>
    <message>
        <source>保存前发现其它程序也改动了下列头像，而这里也有尚未保存的修改。
每行左边是这里的，右边是其它程序的。勾选的头像写入这里的修改(覆盖其它程序的)；未勾选的采用其它程序的，放弃这里的修改。</source>
        <translation>Another program also changed these faces, which have unsaved changes here as well.
Each row shows the face as it is here on the left and as the other program left it on the right. Checked faces get the changes made here (over the other program&apos;s); unchecked ones take the other program&apos;s, and the changes made here are dropped.</translation>
    </message>
    <message>
        <source>全部保留这里的(&amp;M)</source>
        <translation>Keep &amp;Mine for All</translation>
    </message>
    <message>
        <source>全部采用其它程序的(&amp;T)</source>
        <translation>Take &amp;Theirs for All</translation>
    </message>
    <message>
        <source>保存(&amp;S)</source>
        <translation>&amp;Save</translation>
    </message>
</context>
<context>
    <name>morvex::ui::FitDialog</name>
    <message>
        <source>大头像 (240×240)</source>
        <translation>Large image (240×240)</translation>
    </message>
    <message>
        <source>小头像 (64×80)</source>
        <translation>Small image (64×80)</translation>
    </message>
    <message>
        <source>微头像 (32×40)</source>
        <translation>Tiny image (32×40)</translation>
    </message>
    <message>
        <source>适配图片</source>
        <translation>Fit Picture</translation>
    </message>
    <message>
        <source>铺满(裁切)</source>
        <translation>Cover (crop)</translation>
    </message>
    <message>
        <source>完整(加边)</source>
        <translation>Contain (add borders)</translation>
    </message>
    <message>
        <source>最近颜色</source>
        <translation>Nearest colors</translation>
    </message>
    <message>
        <source>误差扩散</source>
        <translation>Error diffusion</translation>
    </message>
    <message>
        <source>调整(&amp;S)：</source>
        <translation>&amp;Size:</translation>
    </message>
    <message>
        <source>适配(&amp;F)：</source>
        <translation>&amp;Fit:</translation>
    </message>
    <message>
        <source>颜色(&amp;D)：</source>
        <translation>&amp;Colors:</translation>
    </message>
    <message>
        <source>背景色(&amp;B)：</source>
        <translation>&amp;Background:</translation>
    </message>
    <message>
        <source>拖动图片上的框可移动，滚轮可缩放。</source>
        <translation>Drag the frame to move it; turn the mouse wheel to zoom.</translation>
    </message>
    <message>
        <source>背景色</source>
        <translation>Background Color</translation>
    </message>
    <message>
        <source>图片：%1，%2×%3 像素</source>
        <translation>Picture: %1, %2×%3 pixels</translation>
    </message>
    <message>
        <source>其他颜色(&amp;O)...</source>
        <translation>&amp;Other Color...</translation>
    </message>
    <message>
        <source>居中(&amp;C)</source>
        <translation>C&amp;enter</translation>
    </message>
    <message>
        <source>重置(&amp;R)</source>
        <translation>&amp;Reset</translation>
    </message>
    <message>
        <source>强度(&amp;T)：</source>
        <translation>S&amp;trength:</translation>
    </message>
    <message>
        <source>缩放：</source>
        <translation>Zoom:</translation>
    </message>
    <message>
        <source>头像 %1 的%2</source>
        <translation>%2 of face %1</translation>
    </message>
    <message>
        <source>%1% · 取景框 %2×%3 像素</source>
        <extracomment>the zoom in per cent, the frame&apos;s size in picture pixels</extracomment>
        <translation>%1% · frame %2×%3 pixels</translation>
    </message>
    <message>
        <source>图片被放大到 %1 倍：取景框只有 %2×%3 像素，头像为 %4×%5 像素。</source>
        <translation>The picture is enlarged %1 times: the frame holds only %2×%3 of its pixels for an image of %4×%5.</translation>
    </message>
</context>
<context>
    <name>morvex::ui::GoToDialog</name>
    <message>
        <source>请输入要查看的大头像号码(%1~%2)</source>
        <translation>Label of the large face to show (%1–%2)</translation>
    </message>
    <message>
        <source>请输入要查看的小头像号码(%1~%2)</source>
        <translation>Label of the small face to show (%1–%2)</translation>
    </message>
    <message>
        <source>请输入要查看的微头像号码(%1~%2)</source>
        <translation>Label of the tiny face to show (%1–%2)</translation>
    </message>
    <message>
        <source>选择头像</source>
        <translation>Go to Face</translation>
    </message>
</context>
<context>
    <name>morvex::ui::PackExportDialog</name>
    <message>
        <source>导出头像包</source>
        <translation>Export Face Pack</translation>
    </message>
    <message>
        <source>头像包中放入：</source>
        <translation>Put into the face pack:</translation>
    </message>
    <message>
        <source>与比较基准不同的头像(&amp;D)</source>
        <translation>The faces that &amp;differ from the base</translation>
    </message>
    <message numerus="yes">
        <source>列表中选中的 %n 个头像，三种大小都放入(&amp;S)</source>
        <translation>
            <numerusform>The %n face &amp;selected in the list, in all three sizes</numerusform>
            <numerusform>The %n faces &amp;selected in the list, in all three sizes</numerusform>
        </translation>
    </message>
    <message>
        <source>(没有找到备份，请选择其他目录)</source>
        <translation>(no backup found: choose another folder)</translation>
    </message>
    <message>
        <source>其他目录(&amp;O)...</source>
        <translation>&amp;Other Folder...</translation>
    </message>
    <message>
        <source>比较基准(&amp;B)：</source>
        <translation>&amp;Base:</translation>
    </message>
    <message>
        <source>头像包记下每个头像在比较基准中的样子；应用头像包时，只有还是这个样子的头像才会被替换，别人改过的不会被悄悄覆盖。</source>
        <translation>The pack records how each face looks in the base; applying it replaces only faces that still look like that, so nothing someone else changed is overwritten unseen.</translation>
    </message>
    <message>
        <source>留空则用文件名</source>
        <translation>the file name when left empty</translation>
    </message>
    <message>
        <source>标题(&amp;T)：</source>
        <translation>&amp;Title:</translation>
    </message>
    <message>
        <source>作者(&amp;U)：</source>
        <translation>A&amp;uthor:</translation>
    </message>
    <message>
        <source>说明(&amp;N)：</source>
        <translation>&amp;Note:</translation>
    </message>
    <message>
        <source>请选择作为比较基准的备份目录或游戏目录</source>
        <translation>Choose the backup folder or game folder to compare with</translation>
    </message>
    <message>
        <source>说明太长了：最多 %1 个字符，现在有 %2 个。</source>
        <translation>The note is too long: at most %1 characters, it has %2.</translation>
    </message>
    <message>
        <source>%1(位于 %2)</source>
        <translation>%1 (in %2)</translation>
    </message>
</context>
<context>
    <name>morvex::ui::PackFaceModel</name>
    <message>
        <source>脸部位置</source>
        <translation>Face point</translation>
    </message>
    <message>
        <source>大头像</source>
        <translation>Large image</translation>
    </message>
    <message>
        <source>小头像</source>
        <translation>Small image</translation>
    </message>
    <message>
        <source>微头像</source>
        <translation>Tiny image</translation>
    </message>
    <message>
        <source>新，将替换游戏中的</source>
        <translation>new, replaces the game&apos;s</translation>
    </message>
    <message>
        <source>已经在游戏中</source>
        <translation>already there</translation>
    </message>
    <message>
        <source>冲突：游戏中的已被改过</source>
        <translation>in conflict: the game&apos;s was changed</translation>
    </message>
    <message>
        <source>游戏中的无法读取</source>
        <translation>the game&apos;s cannot be read</translation>
    </message>
    <message>
        <source>新</source>
        <translation>new</translation>
    </message>
    <message>
        <source>已有</source>
        <translation>already there</translation>
    </message>
    <message>
        <source>冲突</source>
        <translation>conflict</translation>
    </message>
    <message>
        <source>游戏中没有</source>
        <translation>not in the game</translation>
    </message>
    <message>
        <source>无法读取</source>
        <translation>unreadable</translation>
    </message>
    <message>
        <source>%1 %2</source>
        <translation>%1 %2</translation>
    </message>
    <message>
        <source>%1：左边是游戏中现在的头像，右边是头像包中的。</source>
        <translation>%1: the game&apos;s face now on the left, the pack&apos;s on the right.</translation>
    </message>
    <message>
        <source>游戏中没有这个头像，不能应用。</source>
        <translation>The game does not have this face; it cannot be applied.</translation>
    </message>
    <message>
        <source>%1：%2</source>
        <translation>%1: %2</translation>
    </message>
</context>
<context>
    <name>morvex::ui::PackImportDialog</name>
    <message>
        <source>新的 %1 个，已经有的 %2 个，冲突的 %3 个。</source>
        <translation>New: %1, already there: %2, in conflict: %3.</translation>
    </message>
    <message>
        <source>头像包中的头像都已经在游戏中了，没有要应用的。</source>
        <translation>Every face of the pack is already there: there is nothing to apply.</translation>
    </message>
    <message>
        <source>冲突的头像在游戏中已被改过，默认不应用；勾选后会替换游戏中的。</source>
        <translation>Faces in conflict were changed in this game since the pack was made; they are not applied unless you check them, which replaces the game&apos;s.</translation>
    </message>
    <message numerus="yes">
        <source>%n 个头像不能应用：游戏中没有，或无法读取。</source>
        <translation>
            <numerusform>%n face cannot be applied: the game does not have it, or it cannot be read.</numerusform>
            <numerusform>%n faces cannot be applied: the game does not have them, or they cannot be read.</numerusform>
        </translation>
    </message>
    <message>
        <source>导入头像包</source>
        <translation>Import Face Pack</translation>
    </message>
    <message>
        <source>(未署名)</source>
        <translation>(no author given)</translation>
    </message>
    <message>
        <source>作者：%1    制作时间：%2</source>
        <translation>Author: %1    Made: %2</translation>
    </message>
    <message>
        <source>文件：%1</source>
        <translation>File: %1</translation>
    </message>
    <message>
        <source>每个头像左边是游戏中现在的样子，右边是头像包中的：绿框是新的，灰框是游戏中已经有的，红框是冲突。</source>
        <translation>Each face shows the game&apos;s face now on the left and the pack&apos;s on the right: a green frame is new, a gray one already there, a red one in conflict.</translation>
    </message>
    <message>
        <source>应用(&amp;A)</source>
        <translation>&amp;Apply</translation>
    </message>
    <message numerus="yes">
        <source>已勾选 %n 个头像；应用后它们成为未保存的修改，保存时写入游戏文件。</source>
        <translation>
            <numerusform>%n face checked; once applied it is an unsaved change, which Save writes into the game files.</numerusform>
            <numerusform>%n faces checked; once applied they are unsaved changes, which Save writes into the game files.</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>morvex::ui::RangeDialog</name>
    <message>
        <source>批量导入范围设定</source>
        <translation>Import Range</translation>
    </message>
    <message>
        <source>批量导出范围设定</source>
        <translation>Export Range</translation>
    </message>
    <message>
        <source>批量导入大头像(从%1~%2)</source>
        <translation>Import large images (%1–%2)</translation>
    </message>
    <message>
        <source>批量导出大头像(从%1~%2)</source>
        <translation>Export large images (%1–%2)</translation>
    </message>
    <message>
        <source>批量导入小头像(从%1~%2)</source>
        <translation>Import small images (%1–%2)</translation>
    </message>
    <message>
        <source>批量导出小头像(从%1~%2)</source>
        <translation>Export small images (%1–%2)</translation>
    </message>
    <message>
        <source>批量导入微头像(从%1~%2)</source>
        <translation>Import tiny images (%1–%2)</translation>
    </message>
    <message>
        <source>批量导出微头像(从%1~%2)</source>
        <translation>Export tiny images (%1–%2)</translation>
    </message>
    <message>
        <source>从</source>
        <translation>From</translation>
    </message>
    <message>
        <source>到</source>
        <translation>to</translation>
    </message>
</context>
</TS>
