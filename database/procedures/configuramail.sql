-- The SMTP settings row shared by plantillas and Brisendal: thirteen text
-- columns. getConfiguraMail returns no row until the settings are saved
-- once; updateConfiguraMail keeps exactly one row.

CREATE PROCEDURE getConfiguraMail
AS
SELECT servidor, mail, puerto, concopiapara, mail_user, mail_pwd, autenticacion,
       tipoautenticacion, nombremail, puestmail, cssl, ctsl, mailrh
FROM configuracion_mail
GO

CREATE PROCEDURE updateConfiguraMail
  @servidor VARCHAR(100), @mail VARCHAR(100), @puerto VARCHAR(10), @concopiapara VARCHAR(2),
  @mail_user VARCHAR(100), @mail_pwd VARCHAR(100), @autenticacion VARCHAR(2),
  @tipoautenticacion VARCHAR(60), @nombremail VARCHAR(100), @puestmail VARCHAR(100),
  @cssl VARCHAR(2), @ctsl VARCHAR(2), @mailrh VARCHAR(100)
AS
BEGIN
  BEGIN TRANSACTION
  DELETE FROM configuracion_mail
  INSERT INTO configuracion_mail (servidor, mail, puerto, concopiapara, mail_user, mail_pwd,
                                  autenticacion, tipoautenticacion, nombremail, puestmail,
                                  cssl, ctsl, mailrh)
  VALUES (@servidor, @mail, @puerto, @concopiapara, @mail_user, @mail_pwd, @autenticacion,
          @tipoautenticacion, @nombremail, @puestmail, @cssl, @ctsl, @mailrh)
  COMMIT TRANSACTION
END
GO
