-- A small demo data set, loaded after wq.sql into the same database:
--   mariadb wq < schema/demo.sql
-- The registration period runs from 30 days before to 60 days after the time
-- the script is loaded, so registration is open right after loading.
--
-- Demo accounts (login name / password / user type to choose at login):
--   admin     admin123  超级用户  the system's own super user
--   caipan1   demo123   裁判用户  a judge
--   xuexiao1  demo123   单位用户  第一实验小学, audited; runs the designated unit 第一实验小学
--   xuexiao2  demo123   单位用户  育才中学, audited; registered for the category at the designated unit with 25 participants
--   xuexiao3  demo123   单位用户  光明小学, not audited yet (cannot log in until a super user audits it)
--   xuexiao4  demo123   单位用户  希望小学, audited
--   xuexiao5  demo123   单位用户  实验中学, audited; registered at the second unit 西城区少年宫
--
-- Passwords are stored as Argon2id hashes; qelvant_hash_password prints the
-- hash of a new password.

SET NAMES utf8mb4;

INSERT INTO wq_qxsz (ID, ckbt, bmkqsj, bmgbsj, yhsq, yhdl, mxbmrs, bmrcx, bz) VALUES
  ('123456', '少儿', now() - interval 30 day, now() + interval 60 day, 'Y', 'Y', 50, 10,
   'https://example.org/results');

INSERT INTO wq_bbb (bbh, xzdz, sfqz, bz) VALUES
  ('1.0', 'https://example.org/download', 'N', '');

INSERT INTO wq_yhb (yhm, mm, yhlx, xm, xb, lxdh, gzdw, dwdz, dwdh, dzyj, qq, sfsh, sqrq, dlrq, bz) VALUES
  ('admin', '$argon2id$v=19$m=65536,t=2,p=1$BdWntjmAsLL87aPj3G5QqQ$L3aTMGx70t9ouM0HYwudKY2V3xWgqmmJEKoDlbMt2gk',
   '3', '系统管理员', '男', '13800000001', '少儿科技竞赛协会', '人民路1号', '010-60000001',
   'admin@example.org', '', 'Y', now() - interval 90 day, NULL, '系统自带的超级用户'),
  ('caipan1', '$argon2id$v=19$m=65536,t=2,p=1$lcQ44ex00IgMtzSl0IqKDA$0mDsAhOoLOWEYIRoPashWLpeZT/4T+yYDScrQeugs6k',
   '2', '王建国', '男', '13800000002', '少儿科技竞赛协会', '人民路1号', '010-60000001',
   'caipan1@example.org', '10000002', 'Y', now() - interval 60 day, NULL, ''),
  ('xuexiao1', '$argon2id$v=19$m=65536,t=2,p=1$wJKHnUsEjQ5H1owMyqJb4g$MS/Hz2j5BxtrY6yomkYWLGjPgDfdhvuYTg68OftbxM0',
   '1', '李红', '女', '13800000003', '第一实验小学', '东城区学府路8号', '010-60000003',
   'xuexiao1@example.org', '10000003', 'Y', now() - interval 45 day, NULL, ''),
  ('xuexiao2', '$argon2id$v=19$m=65536,t=2,p=1$caxtLdB21gG5YhR0ocRbTQ$c6jNdYZ25b1n/3h8ArNJ0nt3XlQ8clXm/AUW0kKqCmg',
   '1', '张伟', '男', '13800000004', '育才中学', '西城区育才街12号', '010-60000004',
   'xuexiao2@example.org', '10000004', 'Y', now() - interval 40 day, NULL, ''),
  ('xuexiao3', '$argon2id$v=19$m=65536,t=2,p=1$hwyxfkgbsaQOeTyJUB69Sg$IVCSNEfHqk9xeGjPnZR4mVIJMwiz6RqqqfWSzqu9Wcw',
   '1', '陈静', '女', '13800000005', '光明小学', '南城区光明路3号', '010-60000005',
   'xuexiao3@example.org', '', 'N', now() - interval 2 day, NULL, '新申请的帐户'),
  ('xuexiao4', '$argon2id$v=19$m=65536,t=2,p=1$caxtLdB21gG5YhR0ocRbTQ$c6jNdYZ25b1n/3h8ArNJ0nt3XlQ8clXm/AUW0kKqCmg',
   '1', '郑华', '男', '13800000006', '希望小学', '北城区希望路6号', '010-60000006',
   'xuexiao4@example.org', '10000006', 'Y', now() - interval 30 day, NULL, '');

INSERT INTO wq_qyb (qymc) VALUES ('东城区'), ('西城区'), ('南城区'), ('北城区');

-- The unit that xuexiao1 runs: its link is the account's work unit and login name.
INSERT INTO wq_dddw (dwmc, dwdz, szqy, xxfz, xxdh, jsfz, jsdh, xxjj, user2) VALUES
  ('第一实验小学', '东城区学府路8号', '东城区', '刘校长', '010-60000003', '李红', '13800000003',
   '学校位于学府路与人民路交叉口东侧。\r\n乘1路、5路公交车至学府路站下车，向东步行200米。',
   '第一实验小学|xuexiao1');

-- Every group code with each recognised applicable-groups value that contains it.
INSERT INTO wq_zbb (zbdm, syzb) VALUES
  (1,1),(2,2),(1,3),(2,3),(4,4),(1,5),(4,5),(2,6),(4,6),(1,7),
  (2,7),(4,7),(8,8),(1,9),(8,9),(2,10),(8,10),(1,11),(2,11),(8,11),
  (4,12),(8,12),(1,13),(4,13),(8,13),(2,14),(4,14),(8,14),(1,15),(2,15),
  (4,15),(8,15),(16,16),(1,17),(16,17),(2,18),(16,18),(1,19),(2,19),(16,19),
  (4,20),(16,20),(1,21),(4,21),(16,21),(2,22),(4,22),(16,22),(1,23),(2,23),
  (4,23),(16,23),(8,24),(16,24),(1,25),(8,25),(16,25),(2,26),(8,26),(16,26),
  (1,27),(2,27),(8,27),(16,27),(4,28),(8,28),(16,28),(1,29),(4,29),(8,29),
  (16,29),(2,30),(4,30),(8,30),(16,30),(1,31),(2,31),(4,31),(8,31),(16,31),
  (32,32),(64,64),(32,96),(64,96),(128,128),(64,192),(128,192),(256,256),(64,320),(256,320),
  (64,448),(128,448),(256,448);

INSERT INTO wq_mxlb (lbdm, lbmc, sfqy, qsrq, jsrq, zdxzxm, nlqz, scrq) VALUES
  ('A', '少儿科技模型竞赛', 'Y', date(now() - interval 30 day), date(now() + interval 60 day) + interval 86399 second,
   2, date(now()), date(now() - interval 30 day));

-- Scored items (one with team results, one with a birth-date rule) and
-- unscored ones, which leave the scoring columns at their defaults.
INSERT INTO wq_mxxm (lbdm, lbmc, mxxm, xmmc, xmpl, tzbz, xmdyzb, bz, zdbms, zsbms, nnbl, sfynlyq, qsnl, jsnl,
                     cjtjf, cjs, lc, lrfs, cjbt, cjgs, pmfs, pmfs1, pmfs2, jjbl1, jjbl2, jjbl3,
                     sftt, hhtt, boytt, girltt, ljxzxm) VALUES
  ('A', '少儿科技模型竞赛', 'A1', '橡筋动力飞机', 'N', 'N', 3,
   '现场制作，每人飞行两轮，两轮留空时间之和为总成绩。', 6, 1, '1:1', 'N', NULL, NULL,
   'Y', 2, 2, 3, '成绩1,成绩2|总分', 'cj1+cj2', 'cj11 desc', 1, 1, 10, 30, 60,
   'N', 0, 0, 0, 'Y'),
  ('A', '少儿科技模型竞赛', 'A2', '遥控车接力', 'N', 'N', 7,
   '每校一队，三人接力，用时少者名次列前。', 3, 3, '', 'N', NULL, NULL,
   'Y', 1, 1, 1, '用时|成绩', 'cj1', 'cj11 asc', 1, 2, 15, 40, 70,
   'Y', 3, 3, 3, 'Y'),
  ('A', '少儿科技模型竞赛', 'A3', '电动船模竞速', 'N', 'N', 1,
   '三轮航行，取三轮总分，总分相同时平均分高者列前。', 4, 0, '', 'Y',
   '2012-09-01 00:00:00', '2019-08-31 00:00:00',
   'Y', 3, 3, 2, '第一轮,第二轮,第三轮|总分,平均分', 'cj1+cj2+cj3|(cj1+cj2+cj3)/3', 'cj11 desc,cj12 desc',
   2, 2, 20, 50, 80,
   'N', 0, 0, 0, 'N');

INSERT INTO wq_mxxm (lbdm, lbmc, mxxm, xmmc, xmpl, tzbz, xmdyzb, bz, zdbms, zsbms, nnbl, sfynlyq, qsnl, jsnl,
                     cjtjf, ljxzxm) VALUES
  ('A', '少儿科技模型竞赛', 'A4', '科技创意绘画', 'Y', 'N', 31,
   '作品题目写在备注中。', 0, 0, '', 'N', NULL, NULL, 'N', 'N'),
  ('A', '少儿科技模型竞赛', 'A5', '双人模型拼装', 'N', 'Y', 6,
   '两人一组，同组者写在同组栏中。', 4, 0, '', 'N', NULL, NULL, 'N', 'Y');

-- The category's venue: compulsory at the demo unit.
INSERT INTO wq_mxjsdw (mxlb, dddw, qzcs, sfcy, jsgg, jsrq, jsbmjz, xxcjlr) VALUES
  ('A', '第一实验小学', 'Y', 'Y', '竞赛当天上午8点在学校操场检录，请带好参赛证。',
   date(now() + interval 70 day) + interval 8 hour, date(now() + interval 55 day), '');

-- 育才中学 registered for the category at the demo unit, with two
-- participants in three entries; its counts match the entries.
INSERT INTO wq_bmxxb (yhm, xx, xxdz, yb, lxdh, mxlb, zb, yjcsrs, csrs, ldxm, lddh, jlxm, jldh, byyxm, byydh,
                      ldbzsrs, ldbzsts, ldgzsrs, ldgzsts, xsbzsrs, xsbzsts, xsgzsrs, xsgzsts, dddw, user6) VALUES
  ('xuexiao2', '育才中学', '西城区育才街12号', '100032', '010-60000004', 'A', 2, 4, 2,
   '张伟', '13800000004', '赵强、孙丽', '13800000006', '', '', 1, 1, 0, 0, 1, 1, 1, 1, '第一实验小学', 3);

INSERT INTO wq_xsbm (yhm, xsxm, xb, sfzh, zb, csny, nl, lbdm, mxxm, xmpl, tzbz, fdy, user3) VALUES
  ('xuexiao2', '王小明', '男', '110102201103150011', 2, '2011-03-15',
   timestampdiff(year, '2011-03-15', date(now())), 'A', 'A1', '', '', '赵强', 0),
  ('xuexiao2', '王小明', '男', '110102201103150011', 2, '2011-03-15',
   timestampdiff(year, '2011-03-15', date(now())), 'A', 'A2', '', '', '赵强', 0),
  ('xuexiao2', '李小红', '女', '110102201107200022', 2, '2011-07-20',
   timestampdiff(year, '2011-07-20', date(now())), 'A', 'A2', '', '', '孙丽', 1);

-- Notices: the fifth column is filled by position.
INSERT INTO wq_xxb VALUES
  (1, '关于开展少儿科技模型竞赛报名工作的通知',
   '各学校：\r\n本届少儿科技模型竞赛报名工作现已开始，请各校在报名期限内登录系统填写报名表并添加参赛学生。\r\n每校每类别参赛人数不超过50人。',
   '少儿科技竞赛协会', 'Y'),
  (2, '定点单位竞赛安排',
   '第一实验小学为本届竞赛定点单位，竞赛公告请在报名页面选择定点单位后查看。',
   '少儿科技竞赛协会', 'Y');

-- Score entry: 第一实验小学's form names the demo unit, so xuexiao1 (who runs
-- it) scores its entries; 希望小学's form names no unit, so the judge caipan1
-- (who runs none) scores those. The registration order user3 is one per
-- participant, from 0. A few scores are stored; 李小红's record was
-- left unsaved ('N') by the competition window and is still open.
INSERT INTO wq_bmxxb (yhm, xx, xxdz, yb, lxdh, mxlb, zb, yjcsrs, csrs, ldxm, lddh, jlxm, jldh, dddw, user6) VALUES
  ('xuexiao1', '第一实验小学', '东城区学府路8号', '100010', '010-60000003', 'A', 1, 3, 3,
   '刘校长', '13900000001', '周老师', '13900000002', '第一实验小学', 5),
  ('xuexiao4', '希望小学', '北城区希望路6号', '100040', '010-60000006', 'A', 2, 2, 2,
   '郑华', '13900000003', '吴老师', '13900000004', '', 3);

INSERT INTO wq_xsbm (yhm, xsxm, xb, sfzh, zb, csny, nl, lbdm, mxxm, fdy, user3, user4) VALUES
  ('xuexiao1', '张小明', '男', '110101201503150011', 1, '2015-03-15', 11, 'A', 'A1', '周老师', 0, 0),
  ('xuexiao1', '张小明', '男', '110101201503150011', 1, '2015-03-15', 11, 'A', 'A2', '周老师', 0, 0),
  ('xuexiao1', '李小红', '女', '110101201506200022', 1, '2015-06-20', 11, 'A', 'A1', '周老师', 1, 0),
  ('xuexiao1', '李小红', '女', '110101201506200022', 1, '2015-06-20', 11, 'A', 'A3', '周老师', 1, 0),
  ('xuexiao1', '王小刚', '男', '11010120140910003X', 1, '2014-09-10', 12, 'A', 'A1', '周老师', 2, 0),
  ('xuexiao4', '赵丽', '女', '110102201201050044', 2, '2012-01-05', 14, 'A', 'A1', '吴老师', 0, 0),
  ('xuexiao4', '赵丽', '女', '110102201201050044', 2, '2012-01-05', 14, 'A', 'A2', '吴老师', 0, 0),
  ('xuexiao4', '孙强', '男', '110102201111110055', 2, '2011-11-11', 15, 'A', 'A1', '吴老师', 1, 0);

INSERT INTO wq_cjb (yhm, xsxm, xb, sfzh, zb, lbdm, mxxm, cj1, cj2, scrq, scyh, sfyx) VALUES
  ('xuexiao1', '张小明', '男', '110101201503150011', 1, 'A', 'A1', 12.5, 15.3, now() - interval 1 day, 'xuexiao1', 'Y'),
  ('xuexiao1', '李小红', '女', '110101201506200022', 1, 'A', 'A1', NULL, NULL, now() - interval 1 day, 'xuexiao1', 'N'),
  ('xuexiao4', '赵丽', '女', '110102201201050044', 2, 'A', 'A1', 20.1, 18.7, now() - interval 1 day, 'caipan1', 'Y');

-- 育才中学 has 23 more participants, 25 in all: two pages of the entry grid
-- on 参赛报名. Each of them takes part in A1; some also in A4 (with a remark)
-- and A5 (with a partner).
INSERT INTO wq_xsbm (yhm, xsxm, xb, sfzh, zb, csny, nl, lbdm, mxxm, xmpl, tzbz, fdy, user3)
WITH RECURSIVE seq (n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM seq WHERE n < 23),
person AS (
  SELECT n,
         concat(elt(1 + mod(n, 10), '王', '李', '张', '刘', '陈', '杨', '赵', '黄', '周', '吴'),
                elt(1 + mod(n * 7, 12), '子涵', '浩然', '雨桐', '梓轩', '欣怡', '宇航', '思琪', '俊杰',
                    '佳怡', '天佑', '诗雨', '明轩')) AS xsxm,
         if(mod(n, 2) = 1, '男', '女') AS xb,
         date('2011-09-01') + interval (n * 23) day AS csny
  FROM seq)
SELECT 'xuexiao2', xsxm, xb, concat('110102', date_format(csny, '%Y%m%d'), lpad(n, 3, '0'), mod(n, 10)),
       2, csny, timestampdiff(year, csny, date(now())), 'A', item.mxxm,
       if(item.mxxm = 'A4', concat('作品：', elt(1 + mod(n, 4), '未来城市', '太空家园', '海底世界', '绿色校园')), ''),
       if(item.mxxm = 'A5', concat('同组第', ceil(n / 2), '组'), ''),
       '吴老师', n + 1
FROM person
JOIN (SELECT 'A1' AS mxxm UNION ALL SELECT 'A4' UNION ALL SELECT 'A5') AS item
  ON item.mxxm = 'A1' OR (item.mxxm = 'A4' AND mod(n, 3) = 0) OR (item.mxxm = 'A5' AND n <= 8);

-- The forms' counts, as the program recounts them after every change of entries.
UPDATE wq_bmxxb SET
  csrs = (SELECT count(DISTINCT sfzh) FROM wq_xsbm WHERE wq_xsbm.yhm = wq_bmxxb.yhm AND wq_xsbm.lbdm = wq_bmxxb.mxlb),
  user6 = (SELECT count(*) FROM wq_xsbm WHERE wq_xsbm.yhm = wq_bmxxb.yhm AND wq_xsbm.lbdm = wq_bmxxb.mxlb);

-- Results on the score-statistics page, for entries above that have no
-- score record yet (INSERT IGNORE keeps any record they already have). A1
-- holds raw scores only, waiting for "统计综合成绩"; A2 is ranked by group,
-- with the team results of 第一实验小学 and 育才中学; A3 is ranked with its
-- composite scores.
INSERT IGNORE INTO wq_cjb (yhm, xsxm, xb, sfzh, zb, lbdm, mxxm, cj1, cj2, cj3, cj11, cj12, pm, jjh, jjm,
                           ttpm, ttcj1, ttmch, ttmc, ttjj, ttjjh, scrq, scyh, sfyx) VALUES
  ('xuexiao2', '王小明', '男', '110102201103150011', 2, 'A', 'A1', 14.6, 16.2, NULL, 0, 0, 0, 0, '',
   0, 0, 0, 0, '', 0, now() - interval 1 day, 'xuexiao1', 'Y'),
  ('xuexiao4', '孙强', '男', '110102201111110055', 2, 'A', 'A1', 11.0, 10.5, NULL, 0, 0, 0, 0, '',
   0, 0, 0, 0, '', 0, now() - interval 1 day, 'caipan1', 'Y'),
  ('xuexiao1', '张小明', '男', '110101201503150011', 1, 'A', 'A2', 35.2, NULL, NULL, 35.2, 0, 1, 1, '一等奖',
   1, 35.2, 1, 1, '一等奖', 1, now() - interval 1 day, 'xuexiao1', 'Y'),
  ('xuexiao2', '王小明', '男', '110102201103150011', 2, 'A', 'A2', 33.9, NULL, NULL, 33.9, 0, 1, 1, '一等奖',
   1, 70.3, 3, 1, '一等奖', 1, now() - interval 1 day, 'xuexiao1', 'Y'),
  ('xuexiao2', '李小红', '女', '110102201107200022', 2, 'A', 'A2', 36.4, NULL, NULL, 36.4, 0, 2, 2, '二等奖',
   2, 70.3, 3, 1, '一等奖', 1, now() - interval 1 day, 'xuexiao1', 'Y'),
  ('xuexiao4', '赵丽', '女', '110102201201050044', 2, 'A', 'A2', 38.6, NULL, NULL, 38.6, 0, 3, 3, '三等奖',
   0, 0, 0, 0, '', 0, now() - interval 1 day, 'caipan1', 'Y'),
  ('xuexiao1', '李小红', '女', '110101201506200022', 1, 'A', 'A3', 9.2, 9.4, 9.1, 27.7, 9.233333333333333, 1, 1,
   '一等奖', 0, 0, 0, 0, '', 0, now() - interval 1 day, 'xuexiao1', 'Y');

-- A second designated unit with a school registered at it, so that the
-- data-statistics page shows schools at two units (and the entry-statistics
-- window counts both); its participants take part in A1 and A2.
INSERT INTO wq_yhb (yhm, mm, yhlx, xm, xb, lxdh, gzdw, dwdz, dwdh, dzyj, qq, sfsh, sqrq, dlrq, bz) VALUES
  ('xuexiao5', '$argon2id$v=19$m=65536,t=2,p=1$caxtLdB21gG5YhR0ocRbTQ$c6jNdYZ25b1n/3h8ArNJ0nt3XlQ8clXm/AUW0kKqCmg',
   '1', '钱进', '男', '13800000007', '实验中学', '西城区文化路18号', '010-60000007',
   'xuexiao5@example.org', '10000007', 'Y', now() - interval 20 day, NULL, '');

INSERT INTO wq_dddw (dwmc, dwdz, szqy, xxfz, xxdh, jsfz, jsdh, xxjj, user2) VALUES
  ('西城区少年宫', '西城区文化路20号', '西城区', '孙主任', '010-60000020', '钱老师', '13800000020',
   '少年宫大楼三层模型活动室。', '');

INSERT INTO wq_bmxxb (yhm, xx, xxdz, yb, lxdh, mxlb, zb, yjcsrs, csrs, ldxm, lddh, jlxm, jldh, byyxm, byydh,
                      ldbzsrs, ldbzsts, ldgzsrs, ldgzsts, xsbzsrs, xsbzsts, xsgzsrs, xsgzsts, dddw, user5, user6) VALUES
  ('xuexiao5', '实验中学', '西城区文化路18号', '100035', '010-60000007', 'A', 2, 4, 0,
   '钱进', '13800000007', '冯老师', '13900000007', '', '', 1, 2, 0, 0, 2, 2, 1, 2, '西城区少年宫', 'Y', 0);

INSERT INTO wq_xsbm (yhm, xsxm, xb, sfzh, zb, csny, nl, lbdm, mxxm, xmpl, tzbz, fdy, user3)
WITH person (xsxm, xb, sfzh, csny, n) AS (
  SELECT '钱多多', '男', '110102201104120016', date('2011-04-12'), 0 UNION ALL
  SELECT '冯思琪', '女', '110102201108230027', date('2011-08-23'), 1 UNION ALL
  SELECT '陈洋', '男', '110102201011050038', date('2010-11-05'), 2),
item (mxxm) AS (SELECT 'A1' UNION ALL SELECT 'A2')
SELECT 'xuexiao5', p.xsxm, p.xb, p.sfzh, 2, p.csny, timestampdiff(year, p.csny, date(now())), 'A', i.mxxm,
       '', '', '冯老师', p.n
FROM person p JOIN item i ON i.mxxm = 'A1' OR p.xb = '男';

UPDATE wq_bmxxb SET
  csrs = (SELECT count(DISTINCT sfzh) FROM wq_xsbm WHERE wq_xsbm.yhm = wq_bmxxb.yhm AND wq_xsbm.lbdm = wq_bmxxb.mxlb),
  user6 = (SELECT count(*) FROM wq_xsbm WHERE wq_xsbm.yhm = wq_bmxxb.yhm AND wq_xsbm.lbdm = wq_bmxxb.mxlb)
WHERE yhm = 'xuexiao5';

-- A timed item scored in the competition window or typed in the grid: two
-- rounds of one time each, the stopwatch filling the "用时" cell. The judge
-- caipan1 scores 希望小学's two entries; the form's counts follow them.
INSERT INTO wq_mxxm (lbdm, lbmc, mxxm, xmmc, xmpl, tzbz, xmdyzb, bz, zdbms, zsbms, nnbl, sfynlyq, qsnl, jsnl,
                     cjtjf, cjs, lc, lrfs, cjbt, cjgs, pmfs, pmfs1, pmfs2, jjbl1, jjbl2, jjbl3,
                     sftt, hhtt, boytt, girltt, ljxzxm) VALUES
  ('A', '少儿科技模型竞赛', 'A6', '遥控车计时赛', 'N', 'N', 3,
   '每人跑两轮，计两轮用时之和，用时少者名次列前。', 4, 0, '', 'N', NULL, NULL,
   'Y', 2, 2, 3, '第一轮用时,第二轮用时|总用时', 'cj1+cj2', 'cj11 asc', 1, 1, 10, 30, 60,
   'N', 0, 0, 0, 'N');

INSERT INTO wq_xsbm (yhm, xsxm, xb, sfzh, zb, csny, nl, lbdm, mxxm, fdy, user3, user4) VALUES
  ('xuexiao4', '赵丽', '女', '110102201201050044', 2, '2012-01-05', 14, 'A', 'A6', '吴老师', 0, 0),
  ('xuexiao4', '孙强', '男', '110102201111110055', 2, '2011-11-11', 15, 'A', 'A6', '吴老师', 1, 0);

UPDATE wq_bmxxb SET user6 = (SELECT count(*) FROM wq_xsbm WHERE wq_xsbm.yhm = wq_bmxxb.yhm AND wq_xsbm.lbdm = wq_bmxxb.mxlb)
WHERE yhm = 'xuexiao4' AND mxlb = 'A';

-- 赵丽 has run her first round; the window offers her the second, 孙强 the first.
INSERT INTO wq_cjb (yhm, xsxm, xb, sfzh, zb, lbdm, mxxm, cj1, scrq, scyh, sfyx) VALUES
  ('xuexiao4', '赵丽', '女', '110102201201050044', 2, 'A', 'A6', 12.35, now() - interval 1 day, 'caipan1', 'Y');

-- Print reports: the participants of the schools at the demo unit wear
-- number plates, one per participant in school and number order, so the
-- order booklet, the check-in sheet and the score record sheet show them;
-- 第一实验小学's form names its caretaker for the booklet's staff lines.
UPDATE wq_xsbm
JOIN (SELECT yhm, sfzh, lpad(row_number() OVER (ORDER BY yhm, sfzh), 4, '0') AS plate
      FROM (SELECT DISTINCT wq_xsbm.yhm, wq_xsbm.sfzh
            FROM wq_xsbm JOIN wq_bmxxb ON wq_bmxxb.yhm = wq_xsbm.yhm AND wq_bmxxb.mxlb = wq_xsbm.lbdm
            WHERE wq_bmxxb.dddw = '第一实验小学') AS person) AS plates
  ON plates.yhm = wq_xsbm.yhm AND plates.sfzh = wq_xsbm.sfzh
SET wq_xsbm.user1 = plates.plate
WHERE wq_xsbm.lbdm = 'A';

UPDATE wq_bmxxb SET byyxm = '陈阿姨', byydh = '13900000005' WHERE yhm = 'xuexiao1' AND mxlb = 'A';

-- 实验中学's two A2 entrants are ranked after 育才中学's in their group, with
-- no award, and form the group's second team: the award list leaves them
-- out, the ranking list and the team award list show them.
INSERT INTO wq_cjb (yhm, xsxm, xb, sfzh, zb, lbdm, mxxm, cj1, cj11, pm, jjh, jjm,
                    ttpm, ttcj1, ttmch, ttmc, ttjj, ttjjh, scrq, scyh, sfyx) VALUES
  ('xuexiao5', '钱多多', '男', '110102201104120016', 2, 'A', 'A2', 40.1, 40.1, 4, 0, '',
   1, 83.3, 9, 2, '二等奖', 2, now() - interval 1 day, 'caipan1', 'Y'),
  ('xuexiao5', '陈洋', '男', '110102201011050038', 2, 'A', 'A2', 43.2, 43.2, 5, 0, '',
   2, 83.3, 9, 2, '二等奖', 2, now() - interval 1 day, 'caipan1', 'Y');

-- 报到审核: 育才中学 has checked in at the designated unit, so xuexiao1 (who
-- runs it) and admin can print its check-in review form, a page at a time.
UPDATE wq_bmxxb SET user5 = 'Y' WHERE yhm = 'xuexiao2' AND mxlb = 'A';

-- A2 with teams of three: 第一实验小学 and 实验中学 have three relay runners
-- each (the item's most per school), 育才中学 and 希望小学 two; the rows above
-- are re-ranked with them. The stored
-- ranks, team members, sums and places are what "删除团体成绩", then
-- "成绩排名", "统计团体" and "团体排名" give (times in ascending order, by
-- group): running the last three again changes nothing.
INSERT INTO wq_xsbm (yhm, xsxm, xb, sfzh, zb, csny, nl, lbdm, mxxm, xmpl, tzbz, fdy, user1, user3, user4)
SELECT yhm, xsxm, xb, sfzh, zb, csny, nl, lbdm, 'A2', '', '', fdy, user1, user3, user4 FROM wq_xsbm
WHERE lbdm = 'A' AND mxxm = 'A1'
  AND ((yhm = 'xuexiao1' AND user3 IN (1, 2)) OR (yhm = 'xuexiao4' AND user3 = 1) OR (yhm = 'xuexiao5' AND user3 = 1));

INSERT INTO wq_cjb (yhm, xsxm, xb, sfzh, zb, lbdm, mxxm, cj1, cj11, scrq, scyh, sfyx)
SELECT x.yhm, x.xsxm, x.xb, x.sfzh, x.zb, x.lbdm, x.mxxm, t.cj1, t.cj1, now() - interval 1 day, t.scyh, 'Y'
FROM wq_xsbm x
JOIN (SELECT 'xuexiao1' AS yhm, 1 AS user3, 37.5 AS cj1, 'xuexiao1' AS scyh UNION ALL
      SELECT 'xuexiao1', 2, 34.8, 'xuexiao1' UNION ALL
      SELECT 'xuexiao4', 1, 37.8, 'caipan1' UNION ALL
      SELECT 'xuexiao5', 1, 36.9, 'caipan1') t ON t.yhm = x.yhm AND t.user3 = x.user3
WHERE x.lbdm = 'A' AND x.mxxm = 'A2';

UPDATE wq_cjb SET ttpm = 0, ttcj1 = 0, ttcj2 = 0, ttcj3 = 0, ttcj4 = 0, ttcj5 = 0, ttcj6 = 0, ttmch = 0,
                  ttmc = 0, ttjj = '', ttjjh = 0
WHERE lbdm = 'A' AND mxxm = 'A2';

-- Ranks by group (小学 three runners, 初中 seven: both small lists) and the
-- members of each school's team.
UPDATE wq_cjb c
JOIN wq_xsbm x ON x.yhm = c.yhm AND x.sfzh = c.sfzh AND x.lbdm = c.lbdm AND x.mxxm = c.mxxm
JOIN (SELECT 'xuexiao1' AS yhm, 2 AS user3, 1 AS pm, 2 AS jjh, '二等奖' AS jjm, 1 AS ttpm UNION ALL
      SELECT 'xuexiao1', 0, 2, 3, '三等奖', 2 UNION ALL
      SELECT 'xuexiao1', 1, 3, 0, '', 3 UNION ALL
      SELECT 'xuexiao2', 0, 1, 1, '一等奖', 1 UNION ALL
      SELECT 'xuexiao2', 1, 2, 2, '二等奖', 2 UNION ALL
      SELECT 'xuexiao5', 1, 3, 2, '二等奖', 1 UNION ALL
      SELECT 'xuexiao4', 1, 4, 3, '三等奖', 1 UNION ALL
      SELECT 'xuexiao4', 0, 5, 3, '三等奖', 2 UNION ALL
      SELECT 'xuexiao5', 0, 6, 3, '三等奖', 2 UNION ALL
      SELECT 'xuexiao5', 2, 7, 0, '', 3) r ON r.yhm = x.yhm AND r.user3 = x.user3
SET c.pm = r.pm, c.jjh = r.jjh, c.jjm = r.jjm, c.ttpm = r.ttpm
WHERE c.lbdm = 'A' AND c.mxxm = 'A2';

-- The complete teams' sums on their members; the two schools of two make
-- no team.
UPDATE wq_cjb c
JOIN (SELECT zb, yhm, sum(cj11) AS s1, sum(cj12) AS s2, sum(cj13) AS s3, sum(cj14) AS s4, sum(cj15) AS s5,
             sum(cj16) AS s6, sum(pm) AS spm
      FROM wq_cjb WHERE lbdm = 'A' AND mxxm = 'A2' AND ttpm > 0 GROUP BY zb, yhm HAVING count(*) = 3) t
  ON t.zb = c.zb AND t.yhm = c.yhm
SET c.ttcj1 = t.s1, c.ttcj2 = t.s2, c.ttcj3 = t.s3, c.ttcj4 = t.s4, c.ttcj5 = t.s5, c.ttcj6 = t.s6,
    c.ttmch = t.spm
WHERE c.lbdm = 'A' AND c.mxxm = 'A2' AND c.ttpm > 0;

-- Places: each group's one team first.
UPDATE wq_cjb SET ttmc = 1, ttjj = '一等奖', ttjjh = 1
WHERE lbdm = 'A' AND mxxm = 'A2' AND ttmch <> 0;

UPDATE wq_bmxxb SET
  csrs = (SELECT count(DISTINCT sfzh) FROM wq_xsbm WHERE wq_xsbm.yhm = wq_bmxxb.yhm AND wq_xsbm.lbdm = wq_bmxxb.mxlb),
  user6 = (SELECT count(*) FROM wq_xsbm WHERE wq_xsbm.yhm = wq_bmxxb.yhm AND wq_xsbm.lbdm = wq_bmxxb.mxlb);

-- A3's one record is a list of one, which the ranking awards nothing.
UPDATE wq_cjb SET jjh = 0, jjm = '' WHERE lbdm = 'A' AND mxxm = 'A3';
